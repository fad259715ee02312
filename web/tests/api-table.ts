/**
 * Every method of `window.tamrix` with the command name and argument object
 * it must send. Shared by the unit test and the Chromium run of the built page.
 */
import type { TamrixApi } from '../src/lib/api';
import {
  COMMAND_METHODS,
  type CommandMethod,
  type CommandName,
  type GoalCreateInput,
  type PomodoroStartInput,
} from '../src/generated/contract';

export type CommandCase = [method: string, call: (api: TamrixApi) => unknown, command: CommandName | `plugin:${string}`, args: Record<string, unknown>];

type Param = CommandMethod['params'][number];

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

// A value for each type of argument the core declares; a new type needs one here.
const SAMPLES: Record<string, unknown> = {
  number: 7,
  boolean: false,
  unknown: 600000,
  'number[]': [1, 2, 3, 4, 5],
  EventQueryOptions: options,
  GoalCreateInput: goalInput,
  GoalUpdateInput: { enabled: false },
  PomodoroStartInput: startInput,
  'AppMapping[]': [{ bundleId: 'com.example.editor', name: 'Editor', category: 'Development', productivity: 'productive' }],
  'DomainMapping[]': [{ domain: 'example.com', category: 'Reference', productivity: 'neutral' }],
};

function sample(param: Param): unknown {
  if (param.type === 'string') return `${param.key}-1`;
  if (!(param.type in SAMPLES)) throw new Error(`api-table: no sample for ${param.key} (${param.type})`);
  return SAMPLES[param.type];
}

function caller(method: string, params: unknown[]): (api: TamrixApi) => unknown {
  const [namespace, member] = method.split('.');
  return (api) => (api as unknown as Record<string, Record<string, (...a: unknown[]) => unknown>>)[namespace][member](...params);
}

// Each method with every parameter given, and, where some may be left out,
// with the required ones only (a missing one is a missing key).
function casesOf({ method, command, params }: CommandMethod): CommandCase[] {
  const values = params.map(sample);
  const all: CommandCase = [method, caller(method, values), command, Object.fromEntries(params.map((p, i) => [p.key, values[i]]))];
  if (params.every((p) => p.required)) return [all];
  let given = params.map((p, i) => (p.required ? values[i] : undefined));
  while (given.length > 0 && given[given.length - 1] === undefined) given = given.slice(0, -1);
  const required = params.filter((p) => p.required).map((p) => [p.key, values[params.indexOf(p)]]);
  return [all, [method, caller(method, given), command, Object.fromEntries(required)]];
}

const commandOf = (method: string) => COMMAND_METHODS.find((m) => m.method === method)!.command;

// Methods the page changes on top of the core's declaration.
const BY_HAND: CommandCase[] = [
  // The first parameter is ignored: the application comes from the options.
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('ignored', options), commandOf('tracker.getAppEvents'), { bundleId: 'com.example.editor', options }],
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('com.example.editor'), commandOf('tracker.getAppEvents'), {}],
  ['tracker.getAppEvents', (t) => t.tracker.getAppEvents('x', { date: '2025-01-06' }), commandOf('tracker.getAppEvents'), { options: { date: '2025-01-06' } }],
  ['export.copyText', (t) => t.export.copyText('# Report'), 'plugin:clipboard|write_text', { text: '# Report' }],
];

export const COMMAND_CASES: CommandCase[] = [
  ...COMMAND_METHODS.filter((m) => !BY_HAND.some((c) => c[0] === m.method)).flatMap(casesOf),
  ...BY_HAND,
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
  ['tracker.onRecordingChange', (t, cb) => t.tracker.onRecordingChange(cb), 'tracker:recordingChanged', 'payload'],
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
