import { useCommand } from '../../hooks/useCommand';
import type { AppSummary } from '../../generated/contract';

const NO_APPS: AppSummary[] = [];

/** Today's applications, offered as goal targets; empty until (and unless) the core answers a summary. */
export function useTodayApps(): AppSummary[] {
  const summary = useCommand(() => window.tamrix.tracker.getTodaySummary(), [], { failure: 'Failed to load apps:' });
  return summary.data?.apps ?? NO_APPS;
}
