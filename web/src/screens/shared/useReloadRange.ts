import { useCallback } from 'react';
import { useAppContext } from '../../context/AppContext';
import { getTodayString } from '../../lib/format';

/**
 * Reloads the provider's records of its current range with the loaders its
 * own `app:activated` reload picks: today's, one day's, or the range's.
 */
export function useReloadRange(): () => void {
  const { dateRange, loadTodaySummary, loadDateSummary, setDateRange } = useAppContext();
  return useCallback(() => {
    if (dateRange.startDate !== dateRange.endDate) setDateRange(dateRange);
    else if (dateRange.startDate === getTodayString()) void loadTodaySummary();
    else void loadDateSummary(dateRange.startDate);
  }, [dateRange, loadTodaySummary, loadDateSummary, setDateRange]);
}
