import { useCallback } from 'react';
import { useCommand } from '../../hooks/useCommand';

/**
 * Launch at login as the core reports it: off and not usable until the
 * first check answers (or fails); a click switches it and follows the answer.
 */
export function useLaunchAtLogin() {
  const check = useCommand(() => window.tamrix.autostart.isEnabled(), [], {
    initial: false,
    failure: 'Failed to check launch at login status:',
  });
  const { data: enabled, loading: checking, setData: setEnabled } = check;

  const toggle = useCallback(async () => {
    const autostart = window.tamrix.autostart;
    try {
      if (enabled) await autostart.disable();
      else await autostart.enable();
      setEnabled(!enabled);
    } catch (error) {
      console.error('Failed to toggle launch at login:', error);
    }
  }, [enabled, setEnabled]);

  return { enabled, checking, toggle };
}
