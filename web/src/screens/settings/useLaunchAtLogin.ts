import { useCallback, useEffect, useState } from 'react';

/**
 * Launch at login as the core reports it: off and not usable until the
 * first check answers (or fails); a click switches it and follows the answer.
 */
export function useLaunchAtLogin() {
  const [enabled, setEnabled] = useState(false);
  const [checking, setChecking] = useState(true);

  useEffect(() => {
    let current = true;
    window.tamrix.autostart
      .isEnabled()
      .then(
        (answer) => {
          if (current) setEnabled(answer);
        },
        (error) => console.error('Failed to check launch at login status:', error),
      )
      .finally(() => {
        if (current) setChecking(false);
      });
    return () => {
      current = false;
    };
  }, []);

  const toggle = useCallback(async () => {
    const autostart = window.tamrix.autostart;
    try {
      if (enabled) await autostart.disable();
      else await autostart.enable();
      setEnabled(!enabled);
    } catch (error) {
      console.error('Failed to toggle launch at login:', error);
    }
  }, [enabled]);

  return { enabled, checking, toggle };
}
