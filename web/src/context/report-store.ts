/**
 * The reports the screens show (the summary of the viewed range, its score,
 * switches and goal progress, an application's events, the history) and
 * their loads: loads that store the same field may overlap and answer in any
 * order; each field keeps the answer of the load started last (`FieldSequence`).
 */
import { useCallback, useEffect, useRef, useState } from 'react';
import { loadIcons } from '../hooks/useAppIcon';
import type { DateRange } from '../lib/date-range';
import { getTodayString } from '../lib/format';
import { FieldSequence } from '../lib/latest-wins';
import { keepEqualParts } from '../lib/shared-records';
import type { ActivityEvent, ContextSwitchStats, DailySummary, GoalProgress, ProductivityScore } from '../generated/contract';

type Field = 'todaySummary' | 'productivityScore' | 'contextSwitchStats' | 'goalsProgress' | 'appEvents' | 'historyData';

const SUMMARY_FIELDS: Field[] = ['todaySummary', 'productivityScore', 'contextSwitchStats'];
const SUMMARY_AND_GOALS: Field[] = [...SUMMARY_FIELDS, 'goalsProgress'];

/**
 * The goal progress that belongs to a view: today shows each goal's current
 * period (a weekly goal its whole week), any other view the goals over its
 * dates. One rule for every way of reaching a view, so its figure agrees.
 */
function viewProgress(range: DateRange): Promise<GoalProgress[]> {
  const api = window.tamrix;
  const today = getTodayString();
  if (range.startDate === today && range.endDate === today) return api.goals.getAllProgress();
  return api.goals.getAllProgressForDates(range.startDate, range.endDate);
}

function todayRange(): DateRange {
  const today = getTodayString();
  return { startDate: today, endDate: today, label: 'Today' };
}

export function useReportStore() {
  const [runningSummaryLoads, setRunningSummaryLoads] = useState(0);
  const [todaySummary, setTodaySummary] = useState<DailySummary | null>(null);
  const [productivityScore, setProductivityScore] = useState<ProductivityScore | null>(null);
  const [contextSwitchStats, setContextSwitchStats] = useState<ContextSwitchStats | null>(null);
  const [appEvents, setAppEvents] = useState<ActivityEvent[]>([]);
  const [historyData, setHistoryData] = useState<DailySummary[]>([]);
  const [selectedDate, setSelectedDate] = useState<string>(() => getTodayString());
  const [dateRange, setDateRangeState] = useState<DateRange>(todayRange);
  const [goalsProgress, setGoalsProgress] = useState<GoalProgress[]>([]);

  const sequence = useRef(new FieldSequence<Field>()).current;
  // The range whose records the last pick stored, while no other load has started since.
  const storedPick = useRef<DateRange | null>(null);
  const enteredPick = useRef<DateRange | null>(null);
  const dateRangeRef = useRef(dateRange);
  dateRangeRef.current = dateRange;

  /**
   * One summary load: all answers or none are stored, each field only while
   * it is the latest; `stored` runs when the summary, score and switches were.
   */
  const runSummaryLoad = useCallback(
    async (
      withGoals: boolean,
      start: () => [
        Promise<DailySummary | null>,
        Promise<ProductivityScore>,
        Promise<ContextSwitchStats>,
        Promise<GoalProgress[]> | null,
      ],
      failure: string,
      stored?: () => void,
    ) => {
      const ticket = sequence.begin(withGoals ? SUMMARY_AND_GOALS : SUMMARY_FIELDS);
      storedPick.current = null;
      setRunningSummaryLoads((n) => n + 1);
      try {
        const [summaryLoad, ...rest] = start();
        // The rows' icons are asked for as soon as the summary names its
        // applications, beside the other answers, so the rows draw once, with them.
        const withIcons = summaryLoad.then(async (loaded) => {
          await loadIcons((loaded?.apps ?? []).map((app) => app.bundleId));
          return loaded;
        });
        const [summary, score, switches, progress] = await Promise.all([withIcons, ...rest]);
        // A reload keeps the parts of the shown records that it answers unchanged, so they are not drawn again.
        if (ticket.owns('todaySummary')) setTodaySummary((shown) => keepEqualParts(shown, summary));
        if (ticket.owns('productivityScore')) setProductivityScore((shown) => keepEqualParts(shown, score));
        if (ticket.owns('contextSwitchStats')) setContextSwitchStats((shown) => keepEqualParts(shown, switches));
        if (withGoals && progress && ticket.owns('goalsProgress')) setGoalsProgress(progress);
        if (ticket.owns('todaySummary') && ticket.owns('productivityScore') && ticket.owns('contextSwitchStats')) stored?.();
      } catch (error) {
        console.error(failure, error);
      } finally {
        setRunningSummaryLoads((n) => n - 1);
      }
    },
    [sequence],
  );

  const loadTodaySummary = useCallback(() => {
    const today = getTodayString();
    const api = window.tamrix;
    return runSummaryLoad(
      true,
      () => [
        api.tracker.getTodaySummary(),
        api.tracker.getProductivityScore(today, today),
        api.tracker.getContextSwitchStats(today, today),
        viewProgress({ startDate: today, endDate: today }),
      ],
      'Failed to load today summary:',
    );
  }, [runSummaryLoad]);

  const loadDateSummary = useCallback(
    (date: string) => {
      const api = window.tamrix;
      return runSummaryLoad(
        true,
        () => [
          api.tracker.getDailySummary(date),
          api.tracker.getProductivityScore(date, date),
          api.tracker.getContextSwitchStats(date, date),
          viewProgress({ startDate: date, endDate: date }),
        ],
        'Failed to load date summary:',
      );
    },
    [runSummaryLoad],
  );

  const loadDateRangeSummary = useCallback(
    (range: DateRange, stored?: () => void) => {
      const api = window.tamrix;
      return runSummaryLoad(
        false,
        () => [
          api.tracker.getRangeSummary(range.startDate, range.endDate),
          api.tracker.getProductivityScore(range.startDate, range.endDate),
          api.tracker.getContextSwitchStats(range.startDate, range.endDate),
          null,
        ],
        'Failed to load date range summary:',
        stored,
      );
    },
    [runSummaryLoad],
  );

  /** A load of one field. */
  const runFieldLoad = useCallback(
    async <T,>(field: Field, start: () => Promise<T>, store: (value: T) => void, failure: string) => {
      const ticket = sequence.begin([field]);
      try {
        const value = await start();
        if (ticket.owns(field)) store(value);
      } catch (error) {
        console.error(failure, error);
      }
    },
    [sequence],
  );

  const loadGoalsProgress = useCallback(
    () =>
      runFieldLoad('goalsProgress', () => viewProgress(dateRangeRef.current), setGoalsProgress, 'Failed to load goals progress:'),
    [runFieldLoad],
  );

  const loadAppEvents = useCallback(
    (bundleId: string, date?: string) =>
      runFieldLoad(
        'appEvents',
        () => window.tamrix.tracker.getAppEvents(bundleId, { bundleId, date }),
        setAppEvents,
        'Failed to load app events:',
      ),
    [runFieldLoad],
  );

  const loadHistoryData = useCallback(
    () => runFieldLoad('historyData', () => window.tamrix.tracker.getHistory(14), setHistoryData, 'Failed to load history:'),
    [runFieldLoad],
  );

  const pickDateRange = useCallback(
    (range: DateRange) => {
      setDateRangeState(range);
      dateRangeRef.current = range;
      setSelectedDate(range.endDate);
      let stored = 0;
      const partStored = () => {
        if (++stored === 2) storedPick.current = range;
      };
      return Promise.all([
        loadDateRangeSummary(range, partStored),
        runFieldLoad(
          'goalsProgress',
          () => viewProgress(range),
          (progress) => {
            setGoalsProgress(progress);
            partStored();
          },
          'Failed to load goals progress for dates:',
        ),
      ]).then(() => undefined);
    },
    [loadDateRangeSummary, runFieldLoad],
  );
  const setDateRange = useCallback((range: DateRange) => void pickDateRange(range), [pickDateRange]);

  const enterWithPick = useCallback(() => {
    enteredPick.current = storedPick.current;
  }, []);
  const takeEnteredPick = useCallback((range: DateRange) => {
    const entered = enteredPick.current;
    enteredPick.current = null;
    return !!entered && entered.startDate === range.startDate && entered.endDate === range.endDate && storedPick.current === entered;
  }, []);

  const handleClearData = useCallback(async () => {
    const ticket = sequence.begin(['todaySummary', 'historyData', 'appEvents']);
    try {
      await window.tamrix.tracker.clearData();
      if (ticket.owns('todaySummary')) setTodaySummary(null);
      if (ticket.owns('historyData')) setHistoryData([]);
      if (ticket.owns('appEvents')) setAppEvents([]);
    } catch (error) {
      console.error('Failed to clear data:', error);
      window.alert('Failed to clear data. Please try again.');
    }
  }, [sequence]);

  const handleCategoryChange = useCallback(
    async (bundleId: string, appName: string, category: string, subApp?: string) => {
      try {
        await window.tamrix.categories.set(bundleId, appName, category, undefined, subApp);
      } catch (error) {
        console.error('Failed to update category:', error);
        return;
      }
      await loadTodaySummary();
    },
    [loadTodaySummary],
  );

  // Goal progress is asked for at start, beside the settings.
  useEffect(() => {
    void loadGoalsProgress();
  }, [loadGoalsProgress]);

  // The program came to the front: reload what is shown, its goal progress included.
  useEffect(() => {
    return window.tamrix.events.onAppActivated(() => {
      const range = dateRangeRef.current;
      const today = getTodayString();
      if (range.startDate === range.endDate) {
        if (range.startDate === today) void loadTodaySummary();
        else void loadDateSummary(range.startDate);
      } else {
        void loadDateRangeSummary(range);
        void loadGoalsProgress();
      }
    });
  }, [loadTodaySummary, loadDateSummary, loadDateRangeSummary, loadGoalsProgress]);

  return {
    isLoading: runningSummaryLoads > 0,
    todaySummary,
    productivityScore,
    contextSwitchStats,
    appEvents,
    historyData,
    selectedDate,
    dateRange,
    goalsProgress,
    loadTodaySummary,
    loadDateSummary,
    loadAppEvents,
    loadHistoryData,
    loadGoalsProgress,
    setSelectedDate,
    setDateRange,
    pickDateRange,
    enterWithPick,
    takeEnteredPick,
    handleClearData,
    handleCategoryChange,
  };
}
