/**
 * Formatters and time helpers shared by the screens. All pure; dates are
 * local calendar dates written "yyyy-MM-dd".
 *
 *   formatDuration(125_000)     → "2m 5s"
 *   formatDurationShort(125_000) → "2m"
 *   parseTimeString("9:05")     → 32_700
 *
 * The first screen's dates are read and written here by hand: the date
 * library's general parser and formatter were a fifth of the page's first
 * script, for three fixed patterns.
 */
import { isValid, subDays } from 'date-fns';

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

// One formatter for every time shown: a date's toLocale…String with options
// builds a new one at each call, whose engine-side memory outlives the screen
// until a full collection.
const TIME_OF_DAY = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit', second: '2-digit' });

export function formatTime(ms: number): string {
  return TIME_OF_DAY.format(ms);
}

const MONTHS = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
const WEEKDAYS = ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'];

const padded = (n: number, width: number) => String(n).padStart(width, '0');

/** "yyyy-MM-dd" of a local date; throws a RangeError for an invalid one. */
export function toDateString(date: Date): string {
  if (!isValid(date)) throw new RangeError('Invalid time value');
  return `${padded(date.getFullYear(), 4)}-${padded(date.getMonth() + 1, 2)}-${padded(date.getDate(), 2)}`;
}

/** "Jan 6" */
export function monthDayText(date: Date): string {
  return `${MONTHS[date.getMonth()]} ${date.getDate()}`;
}

export function getTodayString(): string {
  return toDateString(new Date());
}

/**
 * Local midnight of a "yyyy-MM-dd" date, or an invalid date for other text
 * and for a day its month does not have. Shorter fields are read too
 * ("2025-1-6"), and trailing blanks.
 */
export function parseDateString(date: string): Date {
  const match = /^(\d{1,4})-(\d{1,2})-(\d{1,2})\s*$/.exec(date);
  if (!match) return new Date(Number.NaN);
  const [year, month, day] = match.slice(1).map(Number);
  const out = new Date(2000, 0, 1);
  out.setFullYear(year, month - 1, day);
  return out.getFullYear() === year && out.getMonth() === month - 1 && out.getDate() === day ? out : new Date(Number.NaN);
}

export function formatDayLabel(date: string, now: Date = new Date()): string {
  if (date === toDateString(now)) return 'Today';
  if (date === toDateString(subDays(now, 1))) return 'Yesterday';
  const day = parseDateString(date);
  return isValid(day) ? `${WEEKDAYS[day.getDay()]}, ${monthDayText(day)}` : date;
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

/** The most of one text from another program that a screen lays out, in UTF-16 units. */
export const SHOWN_TEXT_LIMIT = 1000;

/** Embeddings, overrides and isolates: marks that change the direction of the text after them. */
const DIRECTION_MARKS = /[\u202A-\u202E\u2066-\u2069]/;

/**
 * A name, title or address from another program as a screen shows it: cut
 * after SHOWN_TEXT_LIMIT units (never inside a character) with "…", and set
 * apart (a first-strong isolate) when it holds direction marks, so that an
 * unclosed right-to-left override cannot turn the screen's own words after it
 * around. Laying out a text costs time by its whole length, however little of
 * it shows: a megabyte-long title held the page for seconds per place it
 * stood, while no row shows more than a few hundred characters.
 *
 *   shownText("Inbox") → "Inbox"     shownText("x".repeat(5000)) → 1000 × "x" + "…"
 *   shownText("abc\u202Egnp.exe") → "\u2068abc\u202Egnp.exe\u2069"
 */
export function shownText(text: string): string {
  let shown = text;
  if (text.length > SHOWN_TEXT_LIMIT) {
    const last = text.charCodeAt(SHOWN_TEXT_LIMIT - 1);
    const end = last >= 0xd800 && last <= 0xdbff ? SHOWN_TEXT_LIMIT - 1 : SHOWN_TEXT_LIMIT;
    shown = `${text.slice(0, end)}…`;
  }
  return DIRECTION_MARKS.test(shown) ? `\u2068${shown}\u2069` : shown;
}

/**
 * A percentage rounded to whole percent, except that what falls short of 100
 * never reads "100%", which reads as met.
 *
 *   percentText(67.78) → "68%"    percentText(99.94) → "99%"    percentText(100) → "100%"
 */
export function percentText(percentage: number): string {
  const rounded = Math.round(percentage);
  return `${rounded >= 100 && percentage < 100 ? 99 : rounded}%`;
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
