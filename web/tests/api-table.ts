/**
 * Every method of `window.tamrix` with the command name and argument object
 * it must send. Shared by the unit test and the Chromium run of the built page.
 */
import type { TamrixApi } from '../src/lib/api';
import type { CommandName, Commands } from '../src/generated/contract';
import type { GoalCreateInput, PomodoroStartInput } from '../src/generated/contract';

// Each case's command and arguments are checked against the core's declarations.
type DeclaredCase = {
  [K in CommandName]: [method: string, call: (api: TamrixApi) => unknown, command: K, args: Commands[K]['args']];
}[CommandName];
type ShellCase = [method: string, call: (api: TamrixApi) => unknown, command: `plugin:${string}`, args: Record<string, unknown>];
export type CommandCase = DeclaredCase | ShellCase;

/** Commands the shell's windows send, never a method of `window.tamrix`. */
export const NOT_ON_THE_PAGE: CommandName[] = ['goals_check_app_blocking', 'window_show_overlay', 'window_show_updates'];

const options = { bundleId: 'com.example.editor', date: '2025-01-06', limit: 5 };
const goalInput: GoalCreateInput = {
  name: 'Less video',
  type: 'limit',
  targetType: 'app',
  targetValue: 'com.example.video',
  targetDisplayName: 'Video',
  limitMs: 3600000,
  period: 'daily',
};
const startInput: PomodoroStartInput = {
  durationSeconds: 1500,
  allowedTargets: [{ type: 'app', value: 'com.example.editor', displayName: 'Editor' }],
};
const apps = [{ bundleId: 'com.example.editor', name: 'Editor', category: 'Development', productivity: 'productive' }];
const domains = [{ domain: 'example.com', category: 'Reference', productivity: 'neutral' }];

export const COMMAND_CASES: CommandCase[] = [
  ['app.focus', (t) => t.app.focus('com.example.editor'), 'app_focus', { name: 'com.example.editor' }],

  ['permissions.check', (t) => t.permissions.check('accessibility'), 'permission_check', { permissionType: 'accessibility' }],
  ['permissions.request', (t) => t.permissions.request('accessibility'), 'permission_request', { permissionType: 'accessibility' }],
  ['permissions.openSettings', (t) => t.permissions.openSettings('accessibility'), 'permission_open_settings', { permissionType: 'accessibility' }],
  ['permissions.openSettings', (t) => t.permissions.openSettings(), 'permission_open_settings', {}],

  ['window.show', (t) => t.window.show(), 'window_show', {}],
  ['window.hide', (t) => t.window.hide(), 'window_hide', {}],
  ['window.toggle', (t) => t.window.toggle(), 'window_toggle', {}],
  ['window.hideOverlay', (t) => t.window.hideOverlay(), 'window_hide_overlay', {}],
  ['window.hideLimitOverlay', (t) => t.window.hideLimitOverlay(), 'window_hide_limit_overlay', {}],
  ['window.showGoal', (t) => t.window.showGoal(7), 'window_show_goal', { goalId: 7 }],

  ['application.quit', (t) => t.application.quit(), 'app_quit', {}],
  ['application.getVersion', (t) => t.application.getVersion(), 'app_version', {}],
  ['application.checkForUpdate', (t) => t.application.checkForUpdate(), 'app_check_update', {}],
  ['application.openDownloadPage', (t) => t.application.openDownloadPage(), 'app_open_download_page', {}],
  ['application.getIcon', (t) => t.application.getIcon('com.example.editor'), 'app_get_icon', { bundleId: 'com.example.editor' }],

  ['tracker.start', (t) => t.tracker.start(), 'tracker_start', {}],
  ['tracker.stop', (t) => t.tracker.stop(), 'tracker_stop', {}],
  ['tracker.isTracking', (t) => t.tracker.isTracking(), 'tracker_status', {}],
  ['tracker.getCurrentApp', (t) => t.tracker.getCurrentApp(), 'tracker_get_current_app', {}],
  ['tracker.getTodaySummary', (t) => t.tracker.getTodaySummary(), 'tracker_get_today_summary', {}],
  ['tracker.getDailySummary', (t) => t.tracker.getDailySummary('2025-01-06'), 'tracker_get_daily_summary', { date: '2025-01-06' }],
  // The first parameter is ignored: the application comes from the options.
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('ignored', options), 'tracker_get_app_events', { bundleId: 'com.example.editor', options }],
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('com.example.editor'), 'tracker_get_app_events', {}],
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('x', { date: '2025-01-06' }), 'tracker_get_app_events', { options: { date: '2025-01-06' } }],
  ['tracker.getEventsForDate', (t) => t.tracker.getEventsForDate('2025-01-06', { limit: 10 }), 'tracker_get_events_for_date', { date: '2025-01-06', options: { limit: 10 } }],
  ['tracker.getHistory', (t) => t.tracker.getHistory(14), 'tracker_get_history', { days: 14 }],
  ['tracker.getRangeSummary', (t) => t.tracker.getRangeSummary('2025-01-01', '2025-01-07'), 'tracker_get_range_summary', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['tracker.getRecentEvents', (t) => t.tracker.getRecentEvents(20, { eventType: 'keystroke' }), 'tracker_get_recent_events', { limit: 20, options: { eventType: 'keystroke' } }],
  ['tracker.getRecentEvents', (t) => t.tracker.getRecentEvents(), 'tracker_get_recent_events', {}],
  ['tracker.clearData', (t) => t.tracker.clearData(), 'tracker_clear_data', {}],
  ['tracker.getStats', (t) => t.tracker.getStats(), 'tracker_get_stats', {}],
  ['tracker.getAllApps', (t) => t.tracker.getAllApps(), 'tracker_get_all_apps', {}],
  ['tracker.getSubApps', (t) => t.tracker.getSubApps('com.example.browser'), 'tracker_get_sub_apps', { bundleId: 'com.example.browser' }],
  ['tracker.getAllSubAppNames', (t) => t.tracker.getAllSubAppNames(), 'tracker_get_all_sub_app_names', {}],
  ['tracker.getProductivityScore', (t) => t.tracker.getProductivityScore('2025-01-01', '2025-01-07'), 'tracker_get_productivity_score', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['tracker.getContextSwitchStats', (t) => t.tracker.getContextSwitchStats('2025-01-01', '2025-01-07'), 'tracker_get_context_switch_stats', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['tracker.getTimeline', (t) => t.tracker.getTimeline('2025-01-01', '2025-01-07'), 'tracker_get_timeline', { startDate: '2025-01-01', endDate: '2025-01-07' }],

  ['input.start', (t) => t.input.start(), 'input_start', {}],
  ['input.stop', (t) => t.input.stop(), 'input_stop', {}],
  ['input.isMonitoring', (t) => t.input.isMonitoring(), 'input_status', {}],
  ['input.isAvailable', (t) => t.input.isAvailable(), 'input_available', {}],

  ['browser.getCurrentTab', (t) => t.browser.getCurrentTab(), 'browser_get_current_tab', {}],
  ['browser.getTodayTabs', (t) => t.browser.getTodayTabs('com.example.browser', 50), 'browser_get_today_tabs', { bundleId: 'com.example.browser', limit: 50 }],
  ['browser.getTodayTabs', (t) => t.browser.getTodayTabs(), 'browser_get_today_tabs', {}],
  ['browser.getTabsForDate', (t) => t.browser.getTabsForDate('2025-01-06', 'com.example.browser', 50), 'browser_get_tabs_for_date', { date: '2025-01-06', bundleId: 'com.example.browser', limit: 50 }],
  ['browser.getTopDomains', (t) => t.browser.getTopDomains('2025-01-06', 20), 'browser_get_top_domains', { date: '2025-01-06', limit: 20 }],
  ['browser.getRecentTabs', (t) => t.browser.getRecentTabs('com.example.browser', 5), 'browser_get_recent_tabs', { bundleId: 'com.example.browser', limit: 5 }],
  ['browser.searchTabs', (t) => t.browser.searchTabs('docs', 100), 'browser_search_tabs', { query: 'docs', limit: 100 }],
  ['browser.getTabsForDomain', (t) => t.browser.getTabsForDomain('example.com', '2025-01-06', 100), 'browser_get_tabs_for_domain', { domain: 'example.com', date: '2025-01-06', limit: 100 }],
  ['browser.getTabsForDomain', (t) => t.browser.getTabsForDomain('example.com', '2025-01-06', 100, 'com.example.browser'), 'browser_get_tabs_for_domain', { domain: 'example.com', date: '2025-01-06', limit: 100, bundleId: 'com.example.browser' }],
  ['browser.getTabsForDomain', (t) => t.browser.getTabsForDomain('example.com'), 'browser_get_tabs_for_domain', { domain: 'example.com' }],
  ['browser.getSummary', (t) => t.browser.getSummary('2025-01-06'), 'browser_get_summary', { date: '2025-01-06' }],

  ['projects.getCurrent', (t) => t.projects.getCurrent(), 'project_get_current', {}],
  ['projects.getToday', (t) => t.projects.getToday('com.example.editor', 10), 'project_get_today', { bundleId: 'com.example.editor', limit: 10 }],
  ['projects.getForDate', (t) => t.projects.getForDate('2025-01-06', 'com.example.editor', 10), 'project_get_for_date', { date: '2025-01-06', bundleId: 'com.example.editor', limit: 10 }],
  ['projects.getTop', (t) => t.projects.getTop('2025-01-06', 'com.example.editor', 10), 'project_get_top', { date: '2025-01-06', bundleId: 'com.example.editor', limit: 10 }],
  ['projects.getSessions', (t) => t.projects.getSessions('tamrix', 'com.example.editor', '2025-01-06', 100), 'project_get_sessions', { projectName: 'tamrix', bundleId: 'com.example.editor', date: '2025-01-06', limit: 100 }],
  ['projects.getSessions', (t) => t.projects.getSessions('tamrix', undefined, '2025-01-06'), 'project_get_sessions', { projectName: 'tamrix', date: '2025-01-06' }],

  ['export.getDateRange', (t) => t.export.getDateRange(), 'export_get_date_range', {}],
  ['export.getAvailableDates', (t) => t.export.getAvailableDates(), 'export_get_available_dates', {}],
  ['export.toMarkdown', (t) => t.export.toMarkdown('2025-01-01', '2025-01-07'), 'export_to_markdown', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['export.forLLM', (t) => t.export.forLLM('2025-01-01', '2025-01-07', 'json'), 'export_for_llm', { startDate: '2025-01-01', endDate: '2025-01-07', format: 'json' }],
  ['export.saveFile', (t) => t.export.saveFile('# Report', 'tamrix-export-2025-01-01.md'), 'export_save_file', { content: '# Report', defaultFilename: 'tamrix-export-2025-01-01.md' }],
  ['export.copyText', (t) => t.export.copyText('# Report'), 'plugin:clipboard|write_text', { text: '# Report' }],
  ['export.saveRange', (t) => t.export.saveRange('2025-01-01', '2025-12-31', 'json', 'tamrix-export.json'), 'export_save_file', { startDate: '2025-01-01', endDate: '2025-12-31', format: 'json', defaultFilename: 'tamrix-export.json' }],

  ['categories.get', (t) => t.categories.get('com.example.editor'), 'category_get', { bundleId: 'com.example.editor' }],
  ['categories.getAll', (t) => t.categories.getAll(), 'category_get_all', {}],
  ['categories.set', (t) => t.categories.set('com.example.browser', 'Browser', 'Reference', 'neutral', 'example.com'), 'category_set', { bundleId: 'com.example.browser', appName: 'Browser', category: 'Reference', productivityType: 'neutral', subApp: 'example.com' }],
  ['categories.set', (t) => t.categories.set('com.example.editor', 'Editor', 'Development'), 'category_set', { bundleId: 'com.example.editor', appName: 'Editor', category: 'Development' }],
  ['categories.remove', (t) => t.categories.remove('com.example.browser', 'example.com'), 'category_remove', { bundleId: 'com.example.browser', subApp: 'example.com' }],
  ['categories.remove', (t) => t.categories.remove('com.example.editor'), 'category_remove', { bundleId: 'com.example.editor' }],
  ['categories.getAvailable', (t) => t.categories.getAvailable(), 'category_get_available', {}],

  ['settings.get', (t) => t.settings.get('idleTimeoutMs'), 'settings_get', { key: 'idleTimeoutMs' }],
  ['settings.getAll', (t) => t.settings.getAll(), 'settings_get_all', {}],
  ['settings.set', (t) => t.settings.set('trackKeystrokes', false), 'settings_set', { key: 'trackKeystrokes', value: false }],

  ['autostart.isEnabled', (t) => t.autostart.isEnabled(), 'autostart_is_enabled', {}],
  ['autostart.enable', (t) => t.autostart.enable(), 'autostart_enable', {}],
  ['autostart.disable', (t) => t.autostart.disable(), 'autostart_disable', {}],
  ['autostart.openSettings', (t) => t.autostart.openSettings(), 'autostart_open_settings', {}],

  ['goals.getAll', (t) => t.goals.getAll(), 'goals_get_all', {}],
  ['goals.get', (t) => t.goals.get(3), 'goals_get', { id: 3 }],
  ['goals.create', (t) => t.goals.create(goalInput), 'goals_create', { input: goalInput }],
  ['goals.update', (t) => t.goals.update(3, { enabled: false }), 'goals_update', { id: 3, updates: { enabled: false } }],
  ['goals.delete', (t) => t.goals.delete(3), 'goals_delete', { id: 3 }],
  ['goals.getProgress', (t) => t.goals.getProgress(3), 'goals_get_progress', { id: 3 }],
  ['goals.getAllProgress', (t) => t.goals.getAllProgress(), 'goals_get_all_progress', {}],
  ['goals.getAllWithWeekProgress', (t) => t.goals.getAllWithWeekProgress('limit', true), 'goals_get_all_with_week_progress', { goalType: 'limit', enabled: true }],
  ['goals.getAllWithWeekProgress', (t) => t.goals.getAllWithWeekProgress(), 'goals_get_all_with_week_progress', {}],
  ['goals.getProgressForDates', (t) => t.goals.getProgressForDates(3, '2025-01-01', '2025-01-07'), 'goals_get_progress_for_dates', { id: 3, startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['goals.getAllProgressForDates', (t) => t.goals.getAllProgressForDates('2025-01-01', '2025-01-07'), 'goals_get_all_progress_for_dates', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['goals.getSessions', (t) => t.goals.getSessions(3, '2025-01-01', '2025-01-07'), 'goals_get_sessions', { id: 3, startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['goals.getHistory', (t) => t.goals.getHistory(3, '2025-01'), 'goals_get_history', { id: 3, month: '2025-01' }],
  ['goals.checkLimits', (t) => t.goals.checkLimits(), 'goals_check_limits', {}],
  ['goals.getCurrentLimitBlock', (t) => t.goals.getCurrentLimitBlock(), 'goals_get_current_limit_block', {}],
  ['goals.extendLimit', (t) => t.goals.extendLimit(3), 'goals_extend_limit', { goalId: 3 }],
  ['goals.getExtensions', (t) => t.goals.getExtensions(3), 'goals_get_extensions', { goalId: 3 }],

  ['habits.getAll', (t) => t.habits.getAll(), 'habits_get_all', {}],
  ['habits.getCalendar', (t) => t.habits.getCalendar(4, '2025-01'), 'habits_get_calendar', { goalId: 4, month: '2025-01' }],
  ['habits.addRestDay', (t) => t.habits.addRestDay(4, '2025-01-06', 'Travel'), 'habits_add_rest_day', { goalId: 4, date: '2025-01-06', reason: 'Travel' }],
  ['habits.addRestDay', (t) => t.habits.addRestDay(4, '2025-01-06'), 'habits_add_rest_day', { goalId: 4, date: '2025-01-06' }],
  ['habits.removeRestDay', (t) => t.habits.removeRestDay(4, '2025-01-06'), 'habits_remove_rest_day', { goalId: 4, date: '2025-01-06' }],
  ['habits.getRestDays', (t) => t.habits.getRestDays(4, '2025-01-01', '2025-01-31'), 'habits_get_rest_days', { goalId: 4, startDate: '2025-01-01', endDate: '2025-01-31' }],
  ['habits.updateActiveDays', (t) => t.habits.updateActiveDays(4, [1, 2, 3, 4, 5]), 'habits_update_active_days', { goalId: 4, activeDays: [1, 2, 3, 4, 5] }],

  ['pomodoro.start', (t) => t.pomodoro.start(startInput), 'pomodoro_start', { input: startInput }],
  ['pomodoro.stop', (t) => t.pomodoro.stop(), 'pomodoro_stop', {}],
  ['pomodoro.skipBreak', (t) => t.pomodoro.skipBreak(), 'pomodoro_skip_break', {}],
  ['pomodoro.skipFocus', (t) => t.pomodoro.skipFocus(), 'pomodoro_skip_focus', {}],
  ['pomodoro.pause', (t) => t.pomodoro.pause(), 'pomodoro_pause', {}],
  ['pomodoro.resume', (t) => t.pomodoro.resume(), 'pomodoro_resume', {}],
  ['pomodoro.getState', (t) => t.pomodoro.getState(), 'pomodoro_get_state', {}],
  ['pomodoro.getSessions', (t) => t.pomodoro.getSessions('2025-01-01', '2025-01-07'), 'pomodoro_get_sessions', { startDate: '2025-01-01', endDate: '2025-01-07' }],
  ['pomodoro.getTodaySessions', (t) => t.pomodoro.getTodaySessions(), 'pomodoro_get_today_sessions', {}],
  ['pomodoro.getSessionAppUsage', (t) => t.pomodoro.getSessionAppUsage(9), 'pomodoro_get_session_app_usage', { sessionId: 9 }],
  ['pomodoro.getSessionIntervals', (t) => t.pomodoro.getSessionIntervals(9), 'pomodoro_get_session_intervals', { sessionId: 9 }],
  ['pomodoro.dismiss', (t) => t.pomodoro.dismiss(), 'pomodoro_dismiss', {}],
  ['pomodoro.getCustomApps', (t) => t.pomodoro.getCustomApps(), 'pomodoro_get_custom_apps', {}],
  ['pomodoro.selectCustomApp', (t) => t.pomodoro.selectCustomApp(), 'pomodoro_select_custom_app', {}],
  ['pomodoro.addCustomApp', (t) => t.pomodoro.addCustomApp('com.example.editor', 'Editor', '/usr/share/applications/editor.desktop'), 'pomodoro_add_custom_app', { bundleId: 'com.example.editor', appName: 'Editor', appPath: '/usr/share/applications/editor.desktop' }],
  ['pomodoro.removeCustomApp', (t) => t.pomodoro.removeCustomApp('com.example.editor'), 'pomodoro_remove_custom_app', { bundleId: 'com.example.editor' }],

  ['defaults.getApps', (t) => t.defaults.getApps(), 'get_all_app_defaults', {}],
  ['defaults.getDomains', (t) => t.defaults.getDomains(), 'get_all_domain_defaults', {}],
  ['defaults.saveApps', (t) => t.defaults.saveApps(apps), 'save_app_defaults', { apps }],
  ['defaults.saveDomains', (t) => t.defaults.saveDomains(domains), 'save_domain_defaults', { domains }],
  ['defaults.getPath', (t) => t.defaults.getPath(), 'get_defaults_path', {}],
];

/** How a subscription hands the event to its callback. */
export type Delivery = 'payload' | 'nothing' | 'record';

export type EventCase = [method: string, subscribe: (api: TamrixApi, callback: (...args: unknown[]) => void) => () => void, event: string, delivery: Delivery];

export const EVENT_CASES: EventCase[] = [
  ['permissions.onGranted', (t, cb) => t.permissions.onGranted(cb), 'permission:granted', 'payload'],
  ['tracker.onAppChange', (t, cb) => t.tracker.onAppChange(cb), 'tracker:appChanged', 'payload'],
  ['tracker.onActivity', (t, cb) => t.tracker.onActivity(cb), 'tracker:activity', 'payload'],
  ['tracker.onLiveAppSwitch', (t, cb) => t.tracker.onLiveAppSwitch(cb), 'activity:app-switched', 'payload'],
  ['tracker.onLiveTabChange', (t, cb) => t.tracker.onLiveTabChange(cb), 'activity:tab-changed', 'payload'],
  ['tracker.onLiveIdeContext', (t, cb) => t.tracker.onLiveIdeContext(cb), 'activity:ide-context-changed', 'payload'],
  ['tracker.onLiveInput', (t, cb) => t.tracker.onLiveInput(cb), 'activity:input', 'payload'],
  ['tracker.onUpdate', (t, cb) => t.tracker.onUpdate(cb), 'activity:update', 'payload'],
  ['browser.onTabChange', (t, cb) => t.browser.onTabChange(cb), 'browser:tabChanged', 'payload'],
  ['events.onQuickActionRequested', (t, cb) => t.events.onQuickActionRequested(cb), 'quick-action-requested', 'nothing'],
  ['events.onOpenApp', (t, cb) => t.events.onOpenApp(cb), 'action:openApp', 'payload'],
  ['events.onNavigate', (t, cb) => t.events.onNavigate('pomodoro', cb), 'navigate:pomodoro', 'nothing'],
  ['events.onCheckUpdates', (t, cb) => t.events.onCheckUpdates(cb), 'action:checkUpdates', 'nothing'],
  ['events.onOpenAbout', (t, cb) => t.events.onOpenAbout(cb), 'action:openAbout', 'nothing'],
  ['events.onOpenExport', (t, cb) => t.events.onOpenExport(cb), 'action:openExport', 'nothing'],
  ['events.onOpenSettings', (t, cb) => t.events.onOpenSettings(cb), 'action:openSettings', 'nothing'],
  ['events.onAppActivated', (t, cb) => t.events.onAppActivated(cb), 'app:activated', 'nothing'],
  ['events.onShowNotification', (t, cb) => t.events.onShowNotification(cb), 'notification:show', 'payload'],
  ['export.onProgress', (t, cb) => t.export.onProgress(cb), 'export:progress', 'payload'],
  ['settings.onChange', (t, cb) => t.settings.onChange(cb), 'settings:changed', 'payload'],
  ['goals.onExceededCount', (t, cb) => t.goals.onExceededCount(cb), 'goals:exceededCount', 'record'],
  ['goals.onNavigate', (t, cb) => t.goals.onNavigate(cb), 'navigate:goals', 'nothing'],
  ['goals.onLimitBlocked', (t, cb) => t.goals.onLimitBlocked(cb), 'limit:blocked', 'payload'],
  ['pomodoro.onStateChange', (t, cb) => t.pomodoro.onStateChange(cb), 'pomodoro:statusChanged', 'payload'],
  ['pomodoro.onNavigate', (t, cb) => t.pomodoro.onNavigate(cb), 'navigate:pomodoro', 'nothing'],
  ['pomodoro.onBlocked', (t, cb) => t.pomodoro.onBlocked(cb), 'pomodoro:blocked', 'payload'],
];

/** Methods answered by the page itself, and constants. */
export const LOCAL_METHODS = ['shortcuts.register', 'shortcuts.unregister', 'shortcuts.getAll', 'shortcuts.onTriggered'];
export const CONSTANTS = ['platform.isMac', 'platform.isWindows', 'platform.isLinux'];
