import { useEffect, useState } from 'react';

/**
 * The Accessibility permission as last checked, rechecked on window focus;
 * `checked` turns true once the first check has answered or failed.
 */
export function useAccessibilityCheck(): { granted: boolean | null; checked: boolean } {
  const [granted, setGranted] = useState<boolean | null>(null);
  const [checked, setChecked] = useState(false);

  useEffect(() => {
    let active = true;
    let latest = 0;
    const check = () => {
      const ticket = ++latest;
      window.tamrix.permissions
        .check('accessibility')
        .then(
          (answer) => {
            if (active && ticket === latest) setGranted(answer);
          },
          // A failed check keeps the last answer.
          (error) => console.error('Failed to check permissions:', error),
        )
        .finally(() => {
          if (active) setChecked(true);
        });
    };
    check();
    window.addEventListener('focus', check);
    return () => {
      active = false;
      window.removeEventListener('focus', check);
    };
  }, []);

  return { granted, checked };
}

/** The Accessibility permission: null until the first check answers; rechecked on window focus. */
export function useAccessibilityPermission(): boolean | null {
  return useAccessibilityCheck().granted;
}

/** Asks the core for the permission; the answer shows with the next check. */
export function requestAccessibility(): void {
  window.tamrix.permissions.request('accessibility').catch((error) => {
    console.error('Failed to request accessibility permission:', error);
  });
}
