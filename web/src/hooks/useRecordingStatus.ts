import { useEffect } from 'react';
import type { RecordingStatus } from '../generated/contract';
import { useCommand } from './useCommand';

/**
 * Whether capture's history reaches the database: asked once, then followed
 * through the core's events. Null until the first answer.
 */
export function useRecordingStatus(): RecordingStatus | null {
  const status = useCommand(() => window.tamrix.tracker.getRecordingStatus(), [], {
    failure: 'Failed to check whether history is recorded:',
  });
  const { reload, setData, error } = status;
  useEffect(() => window.tamrix.tracker.onRecordingChange(setData), [setData]);
  // A page loaded before the core had started was refused: it asks again
  // when the window next gains focus.
  useEffect(() => {
    if (error === null) return;
    const retry = () => void reload();
    window.addEventListener('focus', retry);
    return () => window.removeEventListener('focus', retry);
  }, [error, reload]);
  return status.data;
}
