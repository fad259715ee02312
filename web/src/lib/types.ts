// Records exchanged with the core. Field names are the JSON keys the core
// writes; the bridge passes them through unchecked. A key the core leaves out
// when empty is optional here, one it may write as null is nullable; a key the
// page does not read may be optional even where the core always writes it.
// tests/records/page_types_match.mjs holds these to the core's field tables.

export interface AppSettings {
  trackKeystrokes: boolean;
  trackMouseClicks: boolean;
  launchAtLogin: boolean;
  idleTimeoutMs: number;
  breakReminderMs: number;
  onboardingCompleted: boolean;
}

export type SettingKey = keyof AppSettings;

export interface UpdateCheckResult {
  hasUpdate: boolean;
  currentVersion: string;
  latestVersion?: string;
  releaseNotes?: string;
  downloadUrl?: string;
  error?: string;
  /** A build without an update server: nothing was asked. */
  noServer?: boolean;
}

export type ProductivityType = 'productive' | 'neutral' | 'distracting';

export interface IdlePeriod {
  id: number;
  sessionId: number;
  startTime: number;
  endTime: number;
  durationMs: number;
}

export interface AppSession {
  id: number;
  appName: string;
  bundleId: string;
  sessionType: 'app' | 'browser_tab' | 'project';
  startTime: number;
  endTime: number | null;
  durationMs: number | null;
  date: string;
  subApp?: string | null;
  subAppContext?: string | null;
  keystrokeCount: number;
  clickCount: number;
  isBrowser: boolean;
  isIde: boolean;
  idlePeriods: IdlePeriod[];
}

export type ActivityEventType = 'app_activated' | 'app_deactivated' | 'keystroke' | 'mouse_click';

export interface ActivityEvent {
  id?: number;
  type: ActivityEventType | string;
  appName: string;
  bundleId: string;
  timestamp: number;
  date: string;
  count: number;
  metadata?: string | null;
  subApp?: string | null;
  subAppContext?: string | null;
  sessionId?: number | null;
}

export interface EventQueryOptions {
  subApp?: string;
  limit?: number;
  bundleId?: string;
  date?: string;
  eventType?: string;
}

export interface SummarySession {
  startTime: number;
  endTime: number;
  durationMs: number;
  totalDurationMs?: number;
  idlePeriods: IdlePeriod[];
  subApp?: string;
  subAppCategory?: string;
}

export interface DomainSummary {
  domain: string;
  totalDurationMs: number;
  visitCount: number;
  category: string | null;
  productivityType?: ProductivityType | string;
  representativeUrl?: string;
}

export interface ProjectSummary {
  projectName: string;
  ideName: string;
  bundleId: string;
  totalDurationMs: number;
  sessionCount: number;
  projectPath: string | null;
  gitRepo: string | null;
  gitBranch: string | null;
  category: string | null;
  productivityType?: ProductivityType | string;
}

export interface AppSummary {
  appName: string;
  bundleId: string;
  activeDurationMs: number;
  totalDurationMs: number;
  idleDurationMs: number;
  keystrokeCount: number;
  clickCount: number;
  scrollCount: number;
  category?: string;
  productivityType?: ProductivityType | string;
  sessions: SummarySession[];
  domains?: DomainSummary[];
  projects?: ProjectSummary[];
  isBrowser: boolean;
  isIde: boolean;
}

export interface DailySummary {
  date: string;
  totalActiveDurationMs: number;
  totalKeystrokes: number;
  totalClicks: number;
  totalScrolls: number;
  apps: AppSummary[];
}

export type ScoreLabel = 'excellent' | 'good' | 'mixed' | 'low' | 'very_low';

export interface ScoreBreakdown {
  timeScore: number;
  deepWorkScore: number;
  focusScore: number;
  inputScore: number;
  timeContribution: number;
  deepWorkContribution: number;
  focusContribution: number;
  inputContribution: number;
  finalScore: number;
  label: ScoreLabel;
}

export interface ProductivityScore {
  score: number;
  label: ScoreLabel;
  productiveMs: number;
  neutralMs: number;
  distractingMs: number;
  totalMs: number;
  changeFromPrevious?: number;
  breakdown?: ScoreBreakdown;
}

export type LoadLevel = 'low' | 'medium' | 'high';

export interface ContextSwitchStats {
  switchCount: number;
  avgSessionMs: number;
  deepWorkBlocks: number;
  loadLevel: LoadLevel;
  switchesPerHour: number;
}

export interface SubAppName {
  name: string;
  type: 'domain' | 'project';
}

export interface AppCategory {
  id: number;
  bundleId: string;
  appName: string;
  category: string;
  productivityType?: ProductivityType;
  subApp?: string;
  updatedAt: number;
}

export interface AppMapping {
  bundleId: string;
  name: string;
  category: string;
  productivity: string;
}

export interface DomainMapping {
  domain: string;
  category: string;
  productivity: string;
}

export type GoalType = 'limit' | 'minimum';
export type GoalPeriod = 'daily' | 'weekly';

export interface Goal {
  id: number;
  name: string;
  type: GoalType;
  targetType: 'app' | 'category';
  targetValue: string;
  targetDisplayName: string;
  subTarget?: string;
  subTargetDisplayName?: string;
  limitMs: number;
  period: GoalPeriod;
  enabled: boolean;
  notifyAt: number[];
  allowExtensions: boolean;
  activeDays: number[];
  timeWindowStart?: number;
  timeWindowEnd?: number;
  createdAt: number;
  updatedAt: number;
}

export interface GoalCreateInput {
  name: string;
  type: GoalType;
  targetType: 'app' | 'category';
  targetValue: string;
  targetDisplayName: string;
  limitMs: number;
  period: GoalPeriod;
  subTarget?: string | null;
  subTargetDisplayName?: string | null;
  notifyAt?: number[] | null;
  allowExtensions?: boolean | null;
  activeDays?: number[] | null;
  timeWindowStart?: number | null;
  timeWindowEnd?: number | null;
}

export interface GoalUpdateInput {
  name?: string;
  limitMs?: number;
  enabled?: boolean;
  notifyAt?: number[];
  type?: GoalType;
  period?: GoalPeriod;
  subTarget?: string | null;
  subTargetDisplayName?: string | null;
  allowExtensions?: boolean;
  activeDays?: number[];
  timeWindowStart?: number | null;
  timeWindowEnd?: number | null;
}

export interface GoalProgress {
  goal: Goal;
  currentMs: number;
  percentage: number;
  isExceeded: boolean;
  isAchieved: boolean;
  remainingMs: number;
}

export type GoalPeriodStatus = 'met' | 'exceeded' | 'in-progress' | 'no-data' | 'rest' | 'inactive';
export type HabitDayStatus = 'met' | 'missed' | 'in-progress' | 'rest' | 'inactive' | 'future' | 'no-data';

export interface GoalWithWeekProgress {
  goal: Goal;
  progress: GoalProgress;
  weekStatuses: GoalPeriodStatus[];
  weekPercentages: number[];
}

export interface HabitWithProgress {
  goal: Goal;
  progress: GoalProgress;
  currentStreak: number;
  bestStreak: number;
  weekStatuses: HabitDayStatus[];
  weekPercentages: number[];
}

export interface GoalHistoryEntry {
  date: string;
  periodLabel: string;
  usageMs: number;
  limitMs: number;
  percentage: number;
  status: GoalPeriodStatus;
}

export interface GoalHistorySummary {
  totalPeriods: number;
  metCount: number;
  exceededCount: number;
  noDataCount: number;
  successRate: number;
  currentStreak: number;
  bestStreak: number;
  averageUsageMs?: number;
}

export interface GoalHistory {
  goal: Goal;
  entries: GoalHistoryEntry[];
  summary: GoalHistorySummary;
}

export interface HabitCalendarDay {
  date: string;
  status: HabitDayStatus;
  usageMs: number;
  targetMs: number;
  percentage: number;
  periodLabel?: string;
}

export interface HabitCalendarStats {
  totalActiveDays: number;
  metCount: number;
  missedCount: number;
  restCount: number;
  successRate: number;
  currentStreak: number;
  bestStreak: number;
}

export interface HabitCalendar {
  goal: Goal;
  month?: string;
  days: HabitCalendarDay[];
  stats: HabitCalendarStats;
}

export interface RestDay {
  id: number;
  goalId: number;
  date: string;
  reason: string | null;
  createdAt: number;
}

export interface GoalSession {
  id: number;
  appName: string;
  bundleId: string;
  startTime: number;
  endTime: number;
  durationMs: number;
  activeDurationMs: number;
  date: string;
  subApp?: string;
  events: ActivityEvent[];
  idlePeriods: IdlePeriod[];
}

export interface GoalSessions {
  goal: Goal;
  sessions: GoalSession[];
  periodStart: string;
  periodEnd: string;
}

export interface LimitBlock {
  goal: Goal;
  progress: GoalProgress;
  appName: string;
  bundleId: string;
  subApp?: string;
}

export interface LimitBlockedPayload {
  goalName: string;
  goalId: number;
  appName: string;
  bundleId: string;
  subApp: string | null;
  targetType: string;
  targetDisplayName: string;
  subTargetDisplayName: string | null;
  limitMs: number;
  currentMs: number;
  percentage: number;
  period: string;
  allowExtensions: boolean;
  timeWindowStart: number | null;
  timeWindowEnd: number | null;
}

export interface PomodoroAllowedTarget {
  type: 'app' | 'category';
  value: string;
  displayName: string;
  subTargets?: string[];
}

export interface PomodoroStartInput {
  durationSeconds?: number;
  breakSeconds?: number;
  longBreakSeconds?: number;
  sessionsBeforeLongBreak?: number;
  allowedTargets: PomodoroAllowedTarget[];
}

export type PomodoroStatus = 'idle' | 'running' | 'paused' | 'break' | 'completed';

export interface PomodoroConfig {
  durationSeconds: number;
  breakSeconds: number;
  longBreakSeconds: number;
  sessionsBeforeLongBreak: number;
  allowedTargets: PomodoroAllowedTarget[];
  blockOverlayEnabled: boolean;
}

export interface PomodoroState {
  status: PomodoroStatus;
  config: PomodoroConfig;
  startTime?: number;
  pausedAt?: number;
  elapsedSeconds: number;
  remainingSeconds: number;
  completedSessions: number;
  currentSessionNumber: number;
  isLongBreak: boolean;
  blockedAppName?: string;
  blockedSubApp?: string;
  totalFocusSecondsSpent: number;
  totalBreakSecondsSpent: number;
  manuallyStopped: boolean;
}

export interface PomodoroSession {
  id: number;
  startTime: number;
  endTime?: number;
  plannedFocusMs: number;
  plannedBreakMs: number;
  plannedLongBreakMs: number;
  plannedSessions: number;
  completedSessions: number;
  actualFocusMs: number;
  actualBreakMs: number;
  status: 'running' | 'completed' | 'cancelled';
  allowedTargets: PomodoroAllowedTarget[];
  date: string;
  createdAt: number;
}

export interface PomodoroInterval {
  id: number;
  pomodoroSessionId: number;
  type: 'focus' | 'short_break' | 'long_break';
  sequenceNumber: number;
  plannedMs: number;
  actualMs: number;
  startTime: number;
  endTime?: number;
  status: 'running' | 'completed' | 'skipped';
}

export interface PomodoroAppUsage {
  id: number;
  bundleId: string;
  appName: string;
  subApp?: string | null;
  startTime: number;
  endTime?: number;
  durationMs?: number;
  wasBlocked: boolean;
}

export interface PomodoroCustomApp {
  id: number;
  bundleId: string;
  appName: string;
  appPath: string | null;
  createdAt: number;
}

export interface SelectedApp {
  bundleId: string;
  appName: string;
  appPath: string;
}

export interface PomodoroBlockedPayload {
  appName: string;
  bundleId: string;
  subApp?: string | null;
  remainingSeconds: number;
  status: string;
  isLongBreak: boolean;
}

export interface ExportProgress {
  currentDay: number;
  totalDays: number;
  currentDate: string;
  percentage: number;
}

export interface ExportDateRange {
  startDate: string | null;
  endDate: string | null;
}

export interface TrackerStats {
  totalApps: number;
  totalEvents: number;
  totalSessions: number;
  oldestDate: string | null;
}

export interface CurrentApp {
  name: string;
  bundleId: string;
  pid: number;
  windowTitle?: string;
  appPath?: string;
}

export interface TrackedApp {
  bundleId: string;
  appName: string;
  isBrowser: boolean;
  isIde: boolean;
}

export interface SubAppUsage {
  subApp: string;
  totalDurationMs: number;
  sessionCount: number;
}

export interface BrowserSummary {
  browser: string;
  bundleId: string;
  totalDurationMs: number;
  tabCount: number;
  uniqueDomains: number;
}

export interface CurrentTab {
  browserName: string;
  title: string;
  url: string;
  domain: string | null;
}

export interface CurrentProject {
  projectName: string;
  bundleId: string;
  ideName: string;
}

export interface TabChangedPayload {
  browser: string;
  bundleId: string;
  domain: string | null;
  title: string;
  url: string;
  timestamp: number;
}

export interface InputPayload {
  keystrokes: number;
  clicks: number;
  appName: string;
  bundleId: string;
  subApp: string | null;
  subAppContext: string | null;
  timestamp: number;
}

export interface ActivityUpdatePayload {
  type: 'input';
  timestamp: number;
}
