import { useEffect, useState } from 'react';
import type { AppSummary } from '../../lib/types';

/** Today's applications, offered as goal targets; empty until (and unless) the core answers a summary. */
export function useTodayApps(): AppSummary[] {
  const [apps, setApps] = useState<AppSummary[]>([]);
  useEffect(() => {
    let shown = true;
    window.tamrix.tracker.getTodaySummary().then(
      (summary) => {
        if (shown && summary) setApps(summary.apps);
      },
      (error) => console.error('Failed to load apps:', error),
    );
    return () => {
      shown = false;
    };
  }, []);
  return apps;
}
