/**
 * The API object `window.tamrix`: one method per core command or event.
 *
 * A command method builds one argument object from its positional parameters
 * (a parameter that is not given leaves its key out), calls the command and
 * returns the shell's promise untouched: rejections carry the core's error
 * text to the caller. A subscription method returns its unsubscribe function
 * synchronously, before the shell has registered the listener.
 */
import { platformConstants } from './platform';
import { subscribeShellEvent, type ShellEvent, type TamrixShell } from './shell';
import type {
  ActivityEvent,
  ActivityUpdatePayload,
  AppCategory,
  AppMapping,
  AppSession,
  AppSettings,
  BrowserSummary,
  ContextSwitchStats,
  CurrentApp,
  CurrentProject,
  CurrentTab,
  DailySummary,
  DomainMapping,
  DomainSummary,
  EventQueryOptions,
  ExportDateRange,
  ExportProgress,
  Goal,
  GoalCreateInput,
  GoalHistory,
  GoalProgress,
  GoalSessions,
  GoalUpdateInput,
  GoalWithWeekProgress,
  HabitCalendar,
  HabitWithProgress,
  InputPayload,
  LimitBlock,
  LimitBlockedPayload,
  PomodoroAppUsage,
  PomodoroBlockedPayload,
  PomodoroCustomApp,
  PomodoroInterval,
  PomodoroSession,
  PomodoroStartInput,
  PomodoroState,
  ProductivityScore,
  ProjectSummary,
  RestDay,
  SelectedApp,
  SubAppName,
  SubAppUsage,
  TabChangedPayload,
  TrackedApp,
  TrackerStats,
  UpdateCheckResult,
} from './types';

export type Unsubscribe = () => void;

export interface ShortcutStub {
  id: string;
  [key: string]: unknown;
}

function compact(args: Record<string, unknown>): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(args)) {
    if (value !== undefined) out[key] = value;
  }
  return out;
}

export function createTamrixApi(shell: () => TamrixShell) {
  const call = <T>(command: string, args: Record<string, unknown> = {}): Promise<T> =>
    shell().invoke<T>(command, compact(args));

  const onPayload =
    <T>(event: string) =>
    (callback: (payload: T) => void): Unsubscribe =>
      subscribeShellEvent<T>(event, (record) => callback(record.payload), shell());

  const onSignal =
    (event: string) =>
    (callback: () => void): Unsubscribe =>
      subscribeShellEvent(event, () => callback(), shell());

  const onRecord =
    <T>(event: string) =>
    (callback: (record: ShellEvent<T>, payload: T) => void): Unsubscribe =>
      subscribeShellEvent<T>(event, (record) => callback(record, record.payload), shell());

  return {
    app: {
      focus: (name: string) => call<null>('app_focus', { name }),
    },

    permissions: {
      check: (permissionType: string) => call<boolean>('permission_check', { permissionType }),
      request: (permissionType: string) => call<boolean>('permission_request', { permissionType }),
      openSettings: (permissionType?: string) => call<null>('permission_open_settings', { permissionType }),
      onGranted: onPayload<unknown>('permission:granted'),
    },

    // Answered by the page itself: the core owns the one global shortcut.
    shortcuts: {
      register: (shortcut: ShortcutStub) => Promise.resolve({ id: shortcut.id, success: true }),
      unregister: (_shortcut?: unknown) => Promise.resolve(true),
      getAll: () => Promise.resolve([] as unknown[]),
      onTriggered: (_shortcut: unknown, _callback: () => void): Unsubscribe => () => {},
    },

    window: {
      show: () => call<null>('window_show'),
      hide: () => call<null>('window_hide'),
      toggle: () => call<null>('window_toggle'),
      hideOverlay: () => call<null>('window_hide_overlay'),
      hideLimitOverlay: () => call<null>('window_hide_limit_overlay'),
      showGoal: (goalId: number) => call<null>('window_show_goal', { goalId }),
    },

    application: {
      quit: () => call<null>('app_quit'),
      getVersion: () => call<string>('app_version'),
      checkForUpdate: () => call<UpdateCheckResult>('app_check_update'),
      openDownloadPage: () => call<null>('app_open_download_page'),
      getIcon: (bundleId: string) => call<string | null>('app_get_icon', { bundleId }),
    },

    tracker: {
      start: () => call<null>('tracker_start'),
      stop: () => call<null>('tracker_stop'),
      isTracking: () => call<boolean>('tracker_status'),
      getCurrentApp: () => call<CurrentApp | null>('tracker_get_current_app'),
      getTodaySummary: () => call<DailySummary | null>('tracker_get_today_summary'),
      getDailySummary: (date: string) => call<DailySummary | null>('tracker_get_daily_summary', { date }),
      // The core reads the application from the options; the first parameter
      // is kept only for the callers' signature.
      getAppEvents: (_bundleId?: unknown, options?: EventQueryOptions) =>
        call<ActivityEvent[]>('tracker_get_app_events', { bundleId: options?.bundleId, options }),
      getEventsForDate: (date: string, options?: EventQueryOptions) =>
        call<ActivityEvent[]>('tracker_get_events_for_date', { date, options }),
      getHistory: (days?: number) => call<DailySummary[]>('tracker_get_history', { days }),
      getRangeSummary: (startDate: string, endDate: string) =>
        call<DailySummary | null>('tracker_get_range_summary', { startDate, endDate }),
      getRecentEvents: (limit?: number, options?: EventQueryOptions) =>
        call<ActivityEvent[]>('tracker_get_recent_events', { limit, options }),
      clearData: () => call<null>('tracker_clear_data'),
      getStats: () => call<TrackerStats>('tracker_get_stats'),
      getAllApps: () => call<TrackedApp[]>('tracker_get_all_apps'),
      getSubApps: (bundleId: string) => call<SubAppUsage[]>('tracker_get_sub_apps', { bundleId }),
      getAllSubAppNames: () => call<SubAppName[]>('tracker_get_all_sub_app_names'),
      getProductivityScore: (startDate: string, endDate: string) =>
        call<ProductivityScore>('tracker_get_productivity_score', { startDate, endDate }),
      getContextSwitchStats: (startDate: string, endDate: string) =>
        call<ContextSwitchStats>('tracker_get_context_switch_stats', { startDate, endDate }),
      getTimeline: (startDate: string, endDate: string) =>
        call<AppSession[]>('tracker_get_timeline', { startDate, endDate }),
      onAppChange: onPayload<unknown>('tracker:appChanged'),
      onActivity: onPayload<unknown>('tracker:activity'),
      onLiveAppSwitch: onPayload<unknown>('activity:app-switched'),
      onLiveTabChange: onPayload<TabChangedPayload>('activity:tab-changed'),
      onLiveIdeContext: onPayload<unknown>('activity:ide-context-changed'),
      onLiveInput: onPayload<InputPayload>('activity:input'),
      onUpdate: onPayload<ActivityUpdatePayload>('activity:update'),
    },

    input: {
      start: () => call<null>('input_start'),
      stop: () => call<null>('input_stop'),
      isMonitoring: () => call<boolean>('input_status'),
    },

    browser: {
      getCurrentTab: () => call<CurrentTab | null>('browser_get_current_tab'),
      getTodayTabs: (bundleId?: string, limit?: number) =>
        call<AppSession[]>('browser_get_today_tabs', { bundleId, limit }),
      getTabsForDate: (date?: string, bundleId?: string, limit?: number) =>
        call<AppSession[]>('browser_get_tabs_for_date', { date, bundleId, limit }),
      getTopDomains: (date?: string, limit?: number) =>
        call<DomainSummary[]>('browser_get_top_domains', { date, limit }),
      getRecentTabs: (bundleId?: string, limit?: number) =>
        call<AppSession[]>('browser_get_recent_tabs', { bundleId, limit }),
      searchTabs: (query: string, limit?: number) => call<AppSession[]>('browser_search_tabs', { query, limit }),
      getTabsForDomain: (domain: string, date?: string, limit?: number, bundleId?: string) =>
        call<AppSession[]>('browser_get_tabs_for_domain', { domain, date, limit, bundleId }),
      getSummary: (date?: string) => call<BrowserSummary[]>('browser_get_summary', { date }),
      onTabChange: onPayload<unknown>('browser:tabChanged'),
    },

    projects: {
      getCurrent: () => call<CurrentProject | null>('project_get_current'),
      getToday: (bundleId?: string, limit?: number) =>
        call<ProjectSummary[]>('project_get_today', { bundleId, limit }),
      getForDate: (date?: string, bundleId?: string, limit?: number) =>
        call<ProjectSummary[]>('project_get_for_date', { date, bundleId, limit }),
      getTop: (date?: string, bundleId?: string, limit?: number) =>
        call<ProjectSummary[]>('project_get_top', { date, bundleId, limit }),
      getSessions: (projectName: string, bundleId?: string, date?: string, limit?: number) =>
        call<AppSession[]>('project_get_sessions', { projectName, bundleId, date, limit }),
    },

    events: {
      onQuickActionRequested: onSignal('quick-action-requested'),
      onOpenApp: onPayload<unknown>('action:openApp'),
      onNavigate: (page: string, callback: () => void): Unsubscribe => onSignal(`navigate:${page}`)(callback),
      onCheckUpdates: onSignal('action:checkUpdates'),
      onOpenAbout: onSignal('action:openAbout'),
      onOpenExport: onSignal('action:openExport'),
      onOpenSettings: onSignal('action:openSettings'),
      onAppActivated: onSignal('app:activated'),
      onShowNotification: onPayload<unknown>('notification:show'),
    },

    export: {
      getDateRange: () => call<ExportDateRange>('export_get_date_range'),
      getAvailableDates: () => call<string[]>('export_get_available_dates'),
      toMarkdown: (startDate: string, endDate: string) => call<string>('export_to_markdown', { startDate, endDate }),
      forLLM: (startDate: string, endDate: string, format: string) =>
        call<string>('export_for_llm', { startDate, endDate, format }),
      saveFile: (content: string, defaultFilename: string) =>
        call<boolean>('export_save_file', { content, defaultFilename }),
      // The core builds the export itself once the file is chosen: for a range too large to carry to the page.
      saveRange: (startDate: string, endDate: string, format: string, defaultFilename: string) =>
        call<boolean>('export_save_file', { startDate, endDate, format, defaultFilename }),
      onProgress: onPayload<ExportProgress>('export:progress'),
      // The shell writes the clipboard: the web view itself may not.
      copyText: (text: string) => call<null>('plugin:clipboard|write_text', { text }),
    },

    categories: {
      get: (bundleId: string) => call<string>('category_get', { bundleId }),
      getAll: () => call<AppCategory[]>('category_get_all'),
      set: (bundleId: string, appName: string, category: string, productivityType?: string, subApp?: string) =>
        call<null>('category_set', { bundleId, appName, category, productivityType, subApp }),
      remove: (bundleId: string, subApp?: string) => call<null>('category_remove', { bundleId, subApp }),
      getAvailable: () => call<string[]>('category_get_available'),
    },

    settings: {
      get: <K extends keyof AppSettings>(key: K) => call<AppSettings[K]>('settings_get', { key }),
      getAll: () => call<AppSettings>('settings_get_all'),
      set: <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => call<boolean>('settings_set', { key, value }),
      onChange: onPayload<unknown>('settings:changed'),
    },

    autostart: {
      isEnabled: () => call<boolean>('autostart_is_enabled'),
      enable: () => call<null>('autostart_enable'),
      disable: () => call<null>('autostart_disable'),
      openSettings: () => call<null>('autostart_open_settings'),
    },

    goals: {
      getAll: () => call<Goal[]>('goals_get_all'),
      get: (id: number) => call<Goal>('goals_get', { id }),
      create: (input: GoalCreateInput) => call<Goal>('goals_create', { input }),
      update: (id: number, updates: GoalUpdateInput) => call<Goal>('goals_update', { id, updates }),
      delete: (id: number) => call<null>('goals_delete', { id }),
      getProgress: (id: number) => call<GoalProgress>('goals_get_progress', { id }),
      getAllProgress: () => call<GoalProgress[]>('goals_get_all_progress'),
      getAllWithWeekProgress: (goalType?: string, enabled?: boolean) =>
        call<GoalWithWeekProgress[]>('goals_get_all_with_week_progress', { goalType, enabled }),
      getProgressForDates: (id: number, startDate: string, endDate: string) =>
        call<GoalProgress>('goals_get_progress_for_dates', { id, startDate, endDate }),
      getAllProgressForDates: (startDate: string, endDate: string) =>
        call<GoalProgress[]>('goals_get_all_progress_for_dates', { startDate, endDate }),
      getSessions: (id: number, startDate: string, endDate: string) =>
        call<GoalSessions>('goals_get_sessions', { id, startDate, endDate }),
      getHistory: (id: number, month: string) => call<GoalHistory>('goals_get_history', { id, month }),
      checkLimits: () => call<unknown[]>('goals_check_limits'),
      getCurrentLimitBlock: () => call<LimitBlock | null>('goals_get_current_limit_block'),
      extendLimit: (goalId: number) => call<number>('goals_extend_limit', { goalId }),
      getExtensions: (goalId: number) => call<number>('goals_get_extensions', { goalId }),
      onExceededCount: onRecord<unknown>('goals:exceededCount'),
      onNavigate: onSignal('navigate:goals'),
      onLimitBlocked: onPayload<LimitBlockedPayload>('limit:blocked'),
    },

    habits: {
      getAll: () => call<HabitWithProgress[]>('habits_get_all'),
      getCalendar: (goalId: number, month: string) => call<HabitCalendar>('habits_get_calendar', { goalId, month }),
      addRestDay: (goalId: number, date: string, reason?: string) =>
        call<RestDay>('habits_add_rest_day', { goalId, date, reason }),
      removeRestDay: (goalId: number, date: string) => call<null>('habits_remove_rest_day', { goalId, date }),
      getRestDays: (goalId: number, startDate: string, endDate: string) =>
        call<RestDay[]>('habits_get_rest_days', { goalId, startDate, endDate }),
      updateActiveDays: (goalId: number, activeDays: number[]) =>
        call<null>('habits_update_active_days', { goalId, activeDays }),
    },

    pomodoro: {
      start: (input: PomodoroStartInput) => call<PomodoroState>('pomodoro_start', { input }),
      stop: () => call<PomodoroState>('pomodoro_stop'),
      skipBreak: () => call<PomodoroState>('pomodoro_skip_break'),
      skipFocus: () => call<PomodoroState>('pomodoro_skip_focus'),
      pause: () => call<PomodoroState>('pomodoro_pause'),
      resume: () => call<PomodoroState>('pomodoro_resume'),
      getState: () => call<PomodoroState>('pomodoro_get_state'),
      getSessions: (startDate: string, endDate: string) =>
        call<PomodoroSession[]>('pomodoro_get_sessions', { startDate, endDate }),
      getTodaySessions: () => call<PomodoroSession[]>('pomodoro_get_today_sessions'),
      getSessionAppUsage: (sessionId: number) =>
        call<PomodoroAppUsage[]>('pomodoro_get_session_app_usage', { sessionId }),
      getSessionIntervals: (sessionId: number) =>
        call<PomodoroInterval[]>('pomodoro_get_session_intervals', { sessionId }),
      dismiss: () => call<PomodoroState>('pomodoro_dismiss'),
      getCustomApps: () => call<PomodoroCustomApp[]>('pomodoro_get_custom_apps'),
      selectCustomApp: () => call<SelectedApp | null>('pomodoro_select_custom_app'),
      addCustomApp: (bundleId: string, appName: string, appPath: string) =>
        call<PomodoroCustomApp>('pomodoro_add_custom_app', { bundleId, appName, appPath }),
      removeCustomApp: (bundleId: string) => call<boolean>('pomodoro_remove_custom_app', { bundleId }),
      onStateChange: onPayload<PomodoroState>('pomodoro:statusChanged'),
      onNavigate: onSignal('navigate:pomodoro'),
      onBlocked: onPayload<PomodoroBlockedPayload>('pomodoro:blocked'),
    },

    // Follows the shell's answer to `plugin:os|platform` ("linux", "macos", "windows"); see platform.ts.
    platform: platformConstants,

    defaults: {
      getApps: () => call<AppMapping[]>('get_all_app_defaults'),
      getDomains: () => call<DomainMapping[]>('get_all_domain_defaults'),
      saveApps: (apps: AppMapping[]) => call<null>('save_app_defaults', { apps }),
      saveDomains: (domains: DomainMapping[]) => call<null>('save_domain_defaults', { domains }),
      getPath: () => call<string>('get_defaults_path'),
    },
  };
}

export type TamrixApi = ReturnType<typeof createTamrixApi>;

declare global {
  interface Window {
    tamrix: TamrixApi;
  }
}
