/**
 * Formatters and time helpers shared by the screens. All pure; dates are
 * local calendar dates written "yyyy-MM-dd".
 *
 *   formatDuration(125_000)     → "2m 5s"
 *   formatDurationShort(125_000) → "2m"
 *   parseTimeString("9:05")     → 32_700
 */
import { format, isValid, parse, subDays } from 'date-fns';

export function formatDuration(ms: number): string {
  const s = Math.round(ms / 1000);
  if (s < 60) return `${s}s`;
  if (s < 3600) {
    const m = Math.floor(s / 60);
    const r = s % 60;
    return r === 0 ? `${m}m` : `${m}m ${r}s`;
  }
  return hoursAndMinutes(s);
}

/** Like `formatDuration`, but under an hour only the whole minutes. */
export function formatDurationShort(ms: number): string {
  const s = Math.round(ms / 1000);
  if (s < 3600) return `${Math.floor(s / 60)}m`;
  return hoursAndMinutes(s);
}

function hoursAndMinutes(s: number): string {
  const h = Math.floor(s / 3600);
  const m = Math.floor((s % 3600) / 60);
  return m === 0 ? `${h}h` : `${h}h ${m}m`;
}

export function formatTime(ms: number): string {
  return new Date(ms).toLocaleTimeString(undefined, { hour: '2-digit', minute: '2-digit', second: '2-digit' });
}

export function toDateString(date: Date): string {
  return format(date, 'yyyy-MM-dd');
}

export function getTodayString(): string {
  return toDateString(new Date());
}

/** Local midnight of a "yyyy-MM-dd" date, or an invalid date for other text. */
export function parseDateString(date: string): Date {
  return parse(date, 'yyyy-MM-dd', new Date());
}

export function formatDayLabel(date: string, now: Date = new Date()): string {
  if (date === toDateString(now)) return 'Today';
  if (date === toDateString(subDays(now, 1))) return 'Yesterday';
  const day = parseDateString(date);
  return isValid(day) ? format(day, 'EEE, MMM d') : date;
}

const EVENT_ICONS: Record<string, string> = {
  app_activated: '▶',
  app_deactivated: '⏸',
  app_launched: '🚀',
  app_terminated: '⏹',
  keystroke: '⌨',
  mouse_click: '🖱',
  mouse_scroll: '↕',
  browser_tab: '🌐',
};

const EVENT_LABELS: Record<string, string> = {
  app_activated: 'Switched to',
  app_deactivated: 'Left',
  app_launched: 'Opened',
  app_terminated: 'Quit',
  keystroke: 'Keystroke',
  mouse_click: 'Click',
  mouse_scroll: 'Scroll',
  browser_tab: 'Visited',
};

export function eventTypeIcon(type: string): string {
  return Object.hasOwn(EVENT_ICONS, type) ? EVENT_ICONS[type] : '•';
}

export function eventTypeLabel(type: string): string {
  return Object.hasOwn(EVENT_LABELS, type) ? EVENT_LABELS[type] : type;
}

export function parseJsonOrNull<T = unknown>(text: string | null | undefined): T | null {
  if (!text) return null;
  try {
    return JSON.parse(text) as T;
  } catch {
    return null;
  }
}

/** Two decimals at most, no trailing zeros: 66.666 → "66.67", 80 → "80". */
export function formatScore(score: number): string {
  return String(Math.round(score * 100) / 100);
}

export function timeToSeconds(hour: number, minute: number): number {
  return hour * 3600 + minute * 60;
}

export function secondsToHourMinute(seconds: number): { hour: number; minute: number } {
  return { hour: Math.floor(seconds / 3600), minute: Math.floor((seconds % 3600) / 60) };
}

export function formatSecondsAsTime(seconds: number): string {
  const { hour, minute } = secondsToHourMinute(seconds);
  return `${String(hour).padStart(2, '0')}:${String(minute).padStart(2, '0')}`;
}

export function parseTimeString(text: string): number | null {
  const match = /^(\d{1,2}):(\d{2})$/.exec(text);
  if (!match) return null;
  const hour = Number(match[1]);
  const minute = Number(match[2]);
  if (hour > 23 || minute > 59) return null;
  return timeToSeconds(hour, minute);
}
