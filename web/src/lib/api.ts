/**
 * The API object `window.tamrix`: one method per core command or event.
 *
 * The command methods are the ones the core declares (../generated/contract.ts);
 * this file adds only what the page does on top of them. A command method
 * builds one argument object from its positional parameters (a parameter that
 * is not given leaves its key out), calls the command and returns the shell's
 * promise untouched: rejections carry the core's error text to the caller. A
 * subscription method returns its unsubscribe function synchronously, before
 * the shell has registered the listener.
 */
import { platformConstants } from './platform';
import { subscribeShellEvent, type ShellEvent, type TamrixShell } from './shell';
import {
  commandMethods,
  type ActivityUpdatePayload,
  type AppSettings,
  type CommandCall,
  type CommandName,
  type Commands,
  type EventQueryOptions,
  type ExportProgress,
  type InputPayload,
  type LimitBlockedPayload,
  type PomodoroBlockedPayload,
  type PomodoroState,
  type RecordingStatus,
  type TabChangedPayload,
} from '../generated/contract';

export type Unsubscribe = () => void;

export interface ShortcutStub {
  id: string;
  [key: string]: unknown;
}

function compact(args: object): Record<string, unknown> {
  const out: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(args)) {
    if (value !== undefined) out[key] = value;
  }
  return out;
}

export function createTamrixApi(shell: () => TamrixShell) {
  // Names, arguments and replies as the core declares them (../generated/contract.ts).
  const call: CommandCall = <K extends CommandName>(command: K, args: Commands[K]['args']) =>
    shell().invoke<Commands[K]['reply']>(command, compact(args));
  const methods = commandMethods(call);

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
    ...methods,

    permissions: {
      ...methods.permissions,
      onGranted: onPayload<unknown>('permission:granted'),
    },

    // Answered by the page itself: the core owns the one global shortcut.
    shortcuts: {
      register: (shortcut: ShortcutStub) => Promise.resolve({ id: shortcut.id, success: true }),
      unregister: (_shortcut?: unknown) => Promise.resolve(true),
      getAll: () => Promise.resolve([] as unknown[]),
      onTriggered: (_shortcut: unknown, _callback: () => void): Unsubscribe => () => {},
    },

    tracker: {
      ...methods.tracker,
      // The core reads the application from the options; the first parameter
      // is kept only for the callers' signature.
      getAppEvents: (_bundleId?: unknown, options?: EventQueryOptions) =>
        methods.tracker.getAppEvents(options?.bundleId, options),
      onAppChange: onPayload<unknown>('tracker:appChanged'),
      onActivity: onPayload<unknown>('tracker:activity'),
      onLiveAppSwitch: onPayload<unknown>('activity:app-switched'),
      onLiveTabChange: onPayload<TabChangedPayload>('activity:tab-changed'),
      onLiveIdeContext: onPayload<unknown>('activity:ide-context-changed'),
      onLiveInput: onPayload<InputPayload>('activity:input'),
      onUpdate: onPayload<ActivityUpdatePayload>('activity:update'),
      onRecordingChange: onPayload<RecordingStatus>('tracker:recordingChanged'),
    },

    browser: {
      ...methods.browser,
      onTabChange: onPayload<unknown>('browser:tabChanged'),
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
      ...methods.export,
      onProgress: onPayload<ExportProgress>('export:progress'),
      // The shell writes the clipboard: the web view itself may not.
      copyText: (text: string) => shell().invoke<null>('plugin:clipboard|write_text', { text }),
    },

    settings: {
      ...methods.settings,
      get: <K extends keyof AppSettings>(key: K) => methods.settings.get(key) as Promise<AppSettings[K]>,
      set: <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => methods.settings.set(key, value),
      onChange: onPayload<unknown>('settings:changed'),
    },

    goals: {
      ...methods.goals,
      onExceededCount: onRecord<unknown>('goals:exceededCount'),
      onNavigate: onSignal('navigate:goals'),
      onLimitBlocked: onPayload<LimitBlockedPayload>('limit:blocked'),
    },

    pomodoro: {
      ...methods.pomodoro,
      onStateChange: onPayload<PomodoroState>('pomodoro:statusChanged'),
      onNavigate: onSignal('navigate:pomodoro'),
      onBlocked: onPayload<PomodoroBlockedPayload>('pomodoro:blocked'),
    },

    // Follows the shell's answer to `plugin:os|platform` ("linux", "macos", "windows"); see platform.ts.
    platform: platformConstants,
  };
}

export type TamrixApi = ReturnType<typeof createTamrixApi>;

declare global {
  interface Window {
    tamrix: TamrixApi;
  }
}
