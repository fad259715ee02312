import { useEffect } from 'react';
import { useCommand } from './useCommand';

/**
 * The Accessibility permission as last checked, rechecked on window focus;
 * `checked` turns true once the first check has answered or failed.
 */
export function useAccessibilityCheck(): { granted: boolean | null; checked: boolean } {
  // A failed check keeps the last answer.
  const check = useCommand(() => window.tamrix.permissions.check('accessibility'), [], {
    failure: 'Failed to check permissions:',
  });
  const { reload } = check;
  useEffect(() => {
    const recheck = () => void reload();
    window.addEventListener('focus', recheck);
    return () => window.removeEventListener('focus', recheck);
  }, [reload]);

  const checked = !check.loading || check.data !== null || check.error !== null;
  return { granted: check.data, checked };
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
