import { useCallback, useState } from 'react';
import type { UpdateCheckResult } from '../generated/contract';

export function useUpdateCheck() {
  const [result, setResult] = useState<UpdateCheckResult | null>(null);
  const [checking, setChecking] = useState(false);

  // A failure leaves `result` as it was and reaches the caller.
  const checkForUpdate = useCallback(async (): Promise<UpdateCheckResult> => {
    setChecking(true);
    try {
      const answer = await window.tamrix.application.checkForUpdate();
      setResult(answer);
      return answer;
    } finally {
      setChecking(false);
    }
  }, []);

  const openDownloadPage = useCallback(() => {
    window.tamrix.application.openDownloadPage().catch((error) => {
      console.error('Failed to open download page:', error);
    });
  }, []);

  return { result, checking, checkForUpdate, openDownloadPage };
}
