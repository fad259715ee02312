/**
 * `AppProvider`: the page's one shared store, one per window, made of the
 * stores of each concern (./report-store.ts, ./settings-store.ts, ...).
 */
import { createContext, useContext, useMemo, type ReactNode } from 'react';
import { LoadingScreen } from '../components/LoadingScreen';
import { useAccessibilityPermission } from '../hooks/useAccessibilityPermission';
import type { DateRange } from '../lib/date-range';
import type { ActivityEvent, AppSettings, ContextSwitchStats, DailySummary, GoalCreateInput, GoalProgress, GoalUpdateInput, ProductivityScore } from '../generated/contract';
import { useGoalWrites } from './goal-writes';
import { useListToggles } from './list-toggles';
import { useReportStore } from './report-store';
import { useSettingsStore } from './settings-store';
import { useShellNavigation } from './shell-navigation';

export type { DateRange } from '../lib/date-range';
export { DEFAULT_SETTINGS } from './settings-store';

export interface AppContextValue {
  isLoading: boolean;
  todaySummary: DailySummary | null;
  productivityScore: ProductivityScore | null;
  contextSwitchStats: ContextSwitchStats | null;
  appEvents: ActivityEvent[];
  historyData: DailySummary[];
  selectedDate: string;
  dateRange: DateRange;
  settings: AppSettings;
  goalsProgress: GoalProgress[];
  hasAccessibility: boolean | null;
  hiddenCategories: Set<string>;
  expandedApps: Set<string>;
  loadTodaySummary: () => Promise<void>;
  loadDateSummary: (date: string) => Promise<void>;
  /** Without a date the core answers today's events. */
  loadAppEvents: (bundleId: string, date?: string) => Promise<void>;
  loadHistoryData: () => Promise<void>;
  loadGoalsProgress: () => Promise<void>;
  setSelectedDate: (date: string) => void;
  setDateRange: (range: DateRange) => void;
  /** `setDateRange`, answering once the range's records are stored (or failed to load). */
  pickDateRange: (range: DateRange) => Promise<void>;
  /**
   * Called right before a screen opens the dashboard on the records a pick
   * has just stored: that entering shows them instead of asking again.
   */
  enterWithPick: () => void;
  /** On entering the dashboard: whether the records of `range` were just picked (asked once, then forgotten). */
  takeEnteredPick: (range: DateRange) => boolean;
  toggleCategory: (category: string) => void;
  toggleApp: (key: string) => void;
  updateSetting: <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => Promise<void>;
  handleClearData: () => Promise<void>;
  handleSaveGoal: (input: GoalCreateInput) => Promise<void>;
  handleUpdateGoal: (id: number, updates: GoalUpdateInput) => Promise<void>;
  handleDeleteGoal: (id: number) => Promise<void>;
  handleCategoryChange: (bundleId: string, appName: string, category: string, subApp?: string) => Promise<void>;
}

const AppContext = createContext<AppContextValue | null>(null);

export function AppProvider({ children }: { children: ReactNode }) {
  const hasAccessibility = useAccessibilityPermission();
  // Start: no screen mounts before the settings answer (or fail to).
  const { settings, settingsLoaded, updateSetting } = useSettingsStore();
  const reports = useReportStore();
  const toggles = useListToggles();
  const goalWrites = useGoalWrites(reports.loadGoalsProgress);
  useShellNavigation();

  const fields: AppContextValue = { ...reports, ...toggles, ...goalWrites, settings, hasAccessibility, updateSetting };
  // Every field is a dependency: the value changes exactly when one of them does.
  const value = useMemo(() => fields, Object.values(fields));

  return <AppContext.Provider value={value}>{settingsLoaded ? children : <LoadingScreen />}</AppContext.Provider>;
}

export function useAppContext(): AppContextValue {
  const value = useContext(AppContext);
  if (!value) throw new Error('useAppContext must be used within an AppProvider');
  return value;
}
