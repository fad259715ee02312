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
  ActivityUpdatePayload,
  AppMapping,
  AppSettings,
  CommandName,
  Commands,
  DomainMapping,
  EventQueryOptions,
  ExportProgress,
  GoalCreateInput,
  GoalUpdateInput,
  InputPayload,
  LimitBlockedPayload,
  PomodoroBlockedPayload,
  PomodoroStartInput,
  PomodoroState,
  TabChangedPayload,
} from '../generated/contract';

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
  // Names, arguments and replies as the core declares them (../generated/contract.ts).
  const call = <K extends CommandName>(command: K, args?: Commands[K]['args']): Promise<Commands[K]['reply']> =>
    shell().invoke<Commands[K]['reply']>(command, compact(args ?? {}));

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
      focus: (name: string) => call('app_focus', { name }),
    },

    permissions: {
      check: (permissionType: string) => call('permission_check', { permissionType }),
      request: (permissionType: string) => call('permission_request', { permissionType }),
      openSettings: (permissionType?: string) => call('permission_open_settings', { permissionType }),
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
      show: () => call('window_show'),
      hide: () => call('window_hide'),
      toggle: () => call('window_toggle'),
      hideOverlay: () => call('window_hide_overlay'),
      hideLimitOverlay: () => call('window_hide_limit_overlay'),
      showGoal: (goalId: number) => call('window_show_goal', { goalId }),
    },

    application: {
      quit: () => call('app_quit'),
      getVersion: () => call('app_version'),
      checkForUpdate: () => call('app_check_update'),
      openDownloadPage: () => call('app_open_download_page'),
      getIcon: (bundleId: string) => call('app_get_icon', { bundleId }),
    },

    tracker: {
      start: () => call('tracker_start'),
      stop: () => call('tracker_stop'),
      isTracking: () => call('tracker_status'),
      getCurrentApp: () => call('tracker_get_current_app'),
      getTodaySummary: () => call('tracker_get_today_summary'),
      getDailySummary: (date: string) => call('tracker_get_daily_summary', { date }),
      // The core reads the application from the options; the first parameter
      // is kept only for the callers' signature.
      getAppEvents: (_bundleId?: unknown, options?: EventQueryOptions) =>
        call('tracker_get_app_events', { bundleId: options?.bundleId, options }),
      getEventsForDate: (date: string, options?: EventQueryOptions) =>
        call('tracker_get_events_for_date', { date, options }),
      getHistory: (days?: number) => call('tracker_get_history', { days }),
      getRangeSummary: (startDate: string, endDate: string) =>
        call('tracker_get_range_summary', { startDate, endDate }),
      getRecentEvents: (limit?: number, options?: EventQueryOptions) =>
        call('tracker_get_recent_events', { limit, options }),
      clearData: () => call('tracker_clear_data'),
      getStats: () => call('tracker_get_stats'),
      getAllApps: () => call('tracker_get_all_apps'),
      getSubApps: (bundleId: string) => call('tracker_get_sub_apps', { bundleId }),
      getAllSubAppNames: () => call('tracker_get_all_sub_app_names'),
      getProductivityScore: (startDate: string, endDate: string) =>
        call('tracker_get_productivity_score', { startDate, endDate }),
      getContextSwitchStats: (startDate: string, endDate: string) =>
        call('tracker_get_context_switch_stats', { startDate, endDate }),
      getTimeline: (startDate: string, endDate: string) =>
        call('tracker_get_timeline', { startDate, endDate }),
      onAppChange: onPayload<unknown>('tracker:appChanged'),
      onActivity: onPayload<unknown>('tracker:activity'),
      onLiveAppSwitch: onPayload<unknown>('activity:app-switched'),
      onLiveTabChange: onPayload<TabChangedPayload>('activity:tab-changed'),
      onLiveIdeContext: onPayload<unknown>('activity:ide-context-changed'),
      onLiveInput: onPayload<InputPayload>('activity:input'),
      onUpdate: onPayload<ActivityUpdatePayload>('activity:update'),
    },

    input: {
      start: () => call('input_start'),
      stop: () => call('input_stop'),
      isMonitoring: () => call('input_status'),
      isAvailable: () => call('input_available'),
    },

    browser: {
      getCurrentTab: () => call('browser_get_current_tab'),
      getTodayTabs: (bundleId?: string, limit?: number) =>
        call('browser_get_today_tabs', { bundleId, limit }),
      getTabsForDate: (date: string, bundleId?: string, limit?: number) =>
        call('browser_get_tabs_for_date', { date, bundleId, limit }),
      getTopDomains: (date?: string, limit?: number) =>
        call('browser_get_top_domains', { date, limit }),
      getRecentTabs: (bundleId?: string, limit?: number) =>
        call('browser_get_recent_tabs', { bundleId, limit }),
      searchTabs: (query: string, limit?: number) => call('browser_search_tabs', { query, limit }),
      getTabsForDomain: (domain: string, date?: string, limit?: number, bundleId?: string) =>
        call('browser_get_tabs_for_domain', { domain, date, limit, bundleId }),
      getSummary: (date?: string) => call('browser_get_summary', { date }),
      onTabChange: onPayload<unknown>('browser:tabChanged'),
    },

    projects: {
      getCurrent: () => call('project_get_current'),
      getToday: (bundleId?: string, limit?: number) =>
        call('project_get_today', { bundleId, limit }),
      getForDate: (date: string, bundleId?: string, limit?: number) =>
        call('project_get_for_date', { date, bundleId, limit }),
      getTop: (date?: string, bundleId?: string, limit?: number) =>
        call('project_get_top', { date, bundleId, limit }),
      getSessions: (projectName: string, bundleId?: string, date?: string, limit?: number) =>
        call('project_get_sessions', { projectName, bundleId, date, limit }),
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
      getDateRange: () => call('export_get_date_range'),
      getAvailableDates: () => call('export_get_available_dates'),
      toMarkdown: (startDate: string, endDate: string) => call('export_to_markdown', { startDate, endDate }),
      forLLM: (startDate: string, endDate: string, format: string) =>
        call('export_for_llm', { startDate, endDate, format }),
      saveFile: (content: string, defaultFilename: string) =>
        call('export_save_file', { content, defaultFilename }),
      // The core builds the export itself once the file is chosen: for a range too large to carry to the page.
      saveRange: (startDate: string, endDate: string, format: string, defaultFilename: string) =>
        call('export_save_file', { startDate, endDate, format, defaultFilename }),
      onProgress: onPayload<ExportProgress>('export:progress'),
      // The shell writes the clipboard: the web view itself may not.
      copyText: (text: string) => shell().invoke<null>('plugin:clipboard|write_text', { text }),
    },

    categories: {
      get: (bundleId: string) => call('category_get', { bundleId }),
      getAll: () => call('category_get_all'),
      set: (bundleId: string, appName: string, category: string, productivityType?: string, subApp?: string) =>
        call('category_set', { bundleId, appName, category, productivityType, subApp }),
      remove: (bundleId: string, subApp?: string) => call('category_remove', { bundleId, subApp }),
      getAvailable: () => call('category_get_available'),
    },

    settings: {
      get: <K extends keyof AppSettings>(key: K) => call('settings_get', { key }) as Promise<AppSettings[K]>,
      getAll: () => call('settings_get_all'),
      set: <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => call('settings_set', { key, value }),
      onChange: onPayload<unknown>('settings:changed'),
    },

    autostart: {
      isEnabled: () => call('autostart_is_enabled'),
      enable: () => call('autostart_enable'),
      disable: () => call('autostart_disable'),
      openSettings: () => call('autostart_open_settings'),
    },

    goals: {
      getAll: () => call('goals_get_all'),
      get: (id: number) => call('goals_get', { id }),
      create: (input: GoalCreateInput) => call('goals_create', { input }),
      update: (id: number, updates: GoalUpdateInput) => call('goals_update', { id, updates }),
      delete: (id: number) => call('goals_delete', { id }),
      getProgress: (id: number) => call('goals_get_progress', { id }),
      getAllProgress: () => call('goals_get_all_progress'),
      getAllWithWeekProgress: (goalType?: string, enabled?: boolean) =>
        call('goals_get_all_with_week_progress', { goalType, enabled }),
      getProgressForDates: (id: number, startDate: string, endDate: string) =>
        call('goals_get_progress_for_dates', { id, startDate, endDate }),
      getAllProgressForDates: (startDate: string, endDate: string) =>
        call('goals_get_all_progress_for_dates', { startDate, endDate }),
      getSessions: (id: number, startDate: string, endDate: string) =>
        call('goals_get_sessions', { id, startDate, endDate }),
      getHistory: (id: number, month: string) => call('goals_get_history', { id, month }),
      checkLimits: () => call('goals_check_limits'),
      getCurrentLimitBlock: () => call('goals_get_current_limit_block'),
      extendLimit: (goalId: number) => call('goals_extend_limit', { goalId }),
      getExtensions: (goalId: number) => call('goals_get_extensions', { goalId }),
      onExceededCount: onRecord<unknown>('goals:exceededCount'),
      onNavigate: onSignal('navigate:goals'),
      onLimitBlocked: onPayload<LimitBlockedPayload>('limit:blocked'),
    },

    habits: {
      getAll: () => call('habits_get_all'),
      getCalendar: (goalId: number, month: string) => call('habits_get_calendar', { goalId, month }),
      addRestDay: (goalId: number, date: string, reason?: string) =>
        call('habits_add_rest_day', { goalId, date, reason }),
      removeRestDay: (goalId: number, date: string) => call('habits_remove_rest_day', { goalId, date }),
      getRestDays: (goalId: number, startDate: string, endDate: string) =>
        call('habits_get_rest_days', { goalId, startDate, endDate }),
      updateActiveDays: (goalId: number, activeDays: number[]) =>
        call('habits_update_active_days', { goalId, activeDays }),
    },

    pomodoro: {
      start: (input: PomodoroStartInput) => call('pomodoro_start', { input }),
      stop: () => call('pomodoro_stop'),
      skipBreak: () => call('pomodoro_skip_break'),
      skipFocus: () => call('pomodoro_skip_focus'),
      pause: () => call('pomodoro_pause'),
      resume: () => call('pomodoro_resume'),
      getState: () => call('pomodoro_get_state'),
      getSessions: (startDate: string, endDate: string) =>
        call('pomodoro_get_sessions', { startDate, endDate }),
      getTodaySessions: () => call('pomodoro_get_today_sessions'),
      getSessionAppUsage: (sessionId: number) =>
        call('pomodoro_get_session_app_usage', { sessionId }),
      getSessionIntervals: (sessionId: number) =>
        call('pomodoro_get_session_intervals', { sessionId }),
      dismiss: () => call('pomodoro_dismiss'),
      getCustomApps: () => call('pomodoro_get_custom_apps'),
      selectCustomApp: () => call('pomodoro_select_custom_app'),
      addCustomApp: (bundleId: string, appName: string, appPath: string) =>
        call('pomodoro_add_custom_app', { bundleId, appName, appPath }),
      removeCustomApp: (bundleId: string) => call('pomodoro_remove_custom_app', { bundleId }),
      onStateChange: onPayload<PomodoroState>('pomodoro:statusChanged'),
      onNavigate: onSignal('navigate:pomodoro'),
      onBlocked: onPayload<PomodoroBlockedPayload>('pomodoro:blocked'),
    },

    // Follows the shell's answer to `plugin:os|platform` ("linux", "macos", "windows"); see platform.ts.
    platform: platformConstants,

    defaults: {
      getApps: () => call('get_all_app_defaults'),
      getDomains: () => call('get_all_domain_defaults'),
      saveApps: (apps: AppMapping[]) => call('save_app_defaults', { apps }),
      saveDomains: (domains: DomainMapping[]) => call('save_domain_defaults', { domains }),
      getPath: () => call('get_defaults_path'),
    },
  };
}

export type TamrixApi = ReturnType<typeof createTamrixApi>;

declare global {
  interface Window {
    tamrix: TamrixApi;
  }
}
