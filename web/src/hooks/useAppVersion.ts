import { useEffect, useState } from 'react';

/** The program's version text, empty until the core answers. */
export function useAppVersion(): string {
  const [version, setVersion] = useState('');
  useEffect(() => {
    let active = true;
    window.tamrix.application.getVersion().then(
      (answer) => {
        if (active) setVersion(answer);
      },
      () => {},
    );
    return () => {
      active = false;
    };
  }, []);
  return version;
}
