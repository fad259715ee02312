import { useEffect, useState } from 'react';

/** The Accessibility permission: null until the first check answers; rechecked on window focus. */
export function useAccessibilityPermission(): boolean | null {
  const [granted, setGranted] = useState<boolean | null>(null);

  useEffect(() => {
    let active = true;
    let latest = 0;
    const check = () => {
      const ticket = ++latest;
      window.tamrix.permissions.check('accessibility').then(
        (answer) => {
          if (active && ticket === latest) setGranted(answer);
        },
        () => {
          // A failed check keeps the last answer.
        },
      );
    };
    check();
    window.addEventListener('focus', check);
    return () => {
      active = false;
      window.removeEventListener('focus', check);
    };
  }, []);

  return granted;
}
