/**
 * The pomodoro configuration the timer screen edits and starts with, kept in
 * local storage, and the allow-list rules of the picker.
 *
 *   toggleTarget([], app)                        → [app]
 *   toggleTarget([app], app)                      → []
 *   toggleTarget([app], { ...app, subTargets: ['a.com'] }) → [app narrowed to a.com]
 */
import type { PomodoroConfig as StartedConfig, PomodoroAllowedTarget, PomodoroState } from '../../generated/contract';

export const POMODORO_CONFIG_KEY = 'tamrix_pomodoro_config';

// The core's own configuration, less the overlay switch, which the core keeps.
export type PomodoroConfig = Omit<StartedConfig, 'blockOverlayEnabled'>;

export const DEFAULT_POMODORO_CONFIG: PomodoroConfig = {
  durationSeconds: 1500,
  breakSeconds: 300,
  longBreakSeconds: 900,
  sessionsBeforeLongBreak: 4,
  allowedTargets: [],
};

const LENGTHS = ['durationSeconds', 'breakSeconds', 'longBreakSeconds', 'sessionsBeforeLongBreak'] as const;

function isTarget(value: unknown): value is PomodoroAllowedTarget {
  if (!value || typeof value !== 'object') return false;
  const t = value as Record<string, unknown>;
  return (
    (t.type === 'app' || t.type === 'category') &&
    typeof t.value === 'string' &&
    typeof t.displayName === 'string' &&
    (t.subTargets === undefined || (Array.isArray(t.subTargets) && t.subTargets.every((s) => typeof s === 'string')))
  );
}

/**
 * Reads stored text into a configuration. Text that is not JSON gives the
 * default; inside valid JSON each field that is not usable (a length that is
 * not a positive whole number, a target of the wrong shape) falls back on
 * its own, so a damaged entry never reaches `pomodoro_start`.
 */
export function parseStoredConfig(text: string | null): PomodoroConfig {
  if (text === null) return { ...DEFAULT_POMODORO_CONFIG, allowedTargets: [] };
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch (error) {
    console.error('Error parsing JSON:', error);
    return { ...DEFAULT_POMODORO_CONFIG, allowedTargets: [] };
  }
  const stored = parsed && typeof parsed === 'object' ? (parsed as Record<string, unknown>) : {};
  const config: PomodoroConfig = { ...DEFAULT_POMODORO_CONFIG, allowedTargets: [] };
  for (const key of LENGTHS) {
    const value = stored[key];
    if (typeof value === 'number' && Number.isInteger(value) && value > 0) config[key] = value;
  }
  if (Array.isArray(stored.allowedTargets)) config.allowedTargets = stored.allowedTargets.filter(isTarget);
  return config;
}

export function readStoredConfig(): PomodoroConfig {
  let text: string | null = null;
  try {
    text = window.localStorage.getItem(POMODORO_CONFIG_KEY);
  } catch (error) {
    // Storage refused: the default stands.
    console.warn('Failed to read the pomodoro settings:', error);
  }
  return parseStoredConfig(text);
}

export function writeStoredConfig(config: PomodoroConfig): void {
  try {
    window.localStorage.setItem(POMODORO_CONFIG_KEY, JSON.stringify(config));
  } catch (error) {
    // Storage refused: the choice still holds for this page.
    console.warn('Failed to keep the pomodoro settings:', error);
  }
}

/** The lengths and allow list of a running (or finished) pomodoro; nothing else of its state. */
export function configFromState(state: PomodoroState): PomodoroConfig {
  const { durationSeconds, breakSeconds, longBreakSeconds, sessionsBeforeLongBreak, allowedTargets } = state.config;
  return { durationSeconds, breakSeconds, longBreakSeconds, sessionsBeforeLongBreak, allowedTargets };
}

export function toggleTarget(targets: PomodoroAllowedTarget[], record: PomodoroAllowedTarget): PomodoroAllowedTarget[] {
  const index = targets.findIndex((t) => t.type === record.type && t.value === record.value);
  if (index < 0) return [...targets, record];
  if (record.subTargets && record.subTargets.length > 0) {
    return targets.map((t, i) => (i === index ? { ...t, subTargets: record.subTargets } : t));
  }
  return targets.filter((_, i) => i !== index);
}

export function clearTargetsOfType(targets: PomodoroAllowedTarget[], type: PomodoroAllowedTarget['type']) {
  return targets.filter((t) => t.type !== type);
}

/**
 * The sub-target list after a click on one sub-application of an
 * application: no target or a whole-application target narrows to it; a
 * list loses it when it holds it and gains it otherwise.
 */
export function nextSubTargets(target: PomodoroAllowedTarget | undefined, subApp: string): string[] {
  if (!target || !target.subTargets || target.subTargets.length === 0) return [subApp];
  if (target.subTargets.includes(subApp)) return target.subTargets.filter((s) => s !== subApp);
  return [...target.subTargets, subApp];
}

/** "25:00", "60:00", "04:59". */
export function formatClock(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${String(Math.floor(s / 60)).padStart(2, '0')}:${String(s % 60).padStart(2, '0')}`;
}
