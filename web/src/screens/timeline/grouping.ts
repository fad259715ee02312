/**
 * The timeline's groups: sessions under their local start date and hour.
 *
 *   sessions starting 2025-06-10 09:05, 09:40, 2025-06-11 00:30
 *     → [{2025-06-10, 9, [a, b]}, {2025-06-11, 0, [c]}]
 *
 * Groups are ordered by date, then hour; inside a group the sessions keep the
 * order they came in. An item's flat index counts the sessions of all groups
 * before it.
 */
import { parseJsonOrNull, toDateString } from '../../lib/format';
import type { AppSession } from '../../generated/contract';

export interface TimelineGroup {
  date: string;
  hour: number;
  sessions: AppSession[];
}

export const groupKey = (date: string, hour: number) => `${date}#${hour}`;

export function groupSessions(sessions: readonly AppSession[]): TimelineGroup[] {
  const groups = new Map<string, TimelineGroup>();
  for (const session of sessions) {
    const start = new Date(session.startTime);
    const date = toDateString(start);
    const hour = start.getHours();
    const key = groupKey(date, hour);
    let group = groups.get(key);
    if (!group) {
      group = { date, hour, sessions: [] };
      groups.set(key, group);
    }
    group.sessions.push(session);
  }
  return [...groups.values()].sort((a, b) => (a.date === b.date ? a.hour - b.hour : a.date < b.date ? -1 : 1));
}

/** Flat index of each group's first item. */
export function firstItemIndexes(groups: readonly TimelineGroup[]): number[] {
  const indexes: number[] = [];
  let count = 0;
  for (const group of groups) {
    indexes.push(count);
    count += group.sessions.length;
  }
  return indexes;
}

/** The group holding a flat item index. */
export function groupOfItem(groups: readonly TimelineGroup[], itemIndex: number): TimelineGroup | null {
  let count = 0;
  for (const group of groups) {
    count += group.sessions.length;
    if (itemIndex < count) return group;
  }
  return null;
}

const twelveHour = (hour: number) => (hour % 12 === 0 ? 12 : hour % 12);
const meridiem = (hour: number) => (hour < 12 ? 'AM' : 'PM');

/** 9 → "9:00 AM", 0 → "12:00 AM". */
export function headingHour(hour: number): string {
  return `${twelveHour(hour)}:00 ${meridiem(hour)}`;
}

/** 9 → "9AM", 12 → "12PM". */
export function jumpHour(hour: number): string {
  return `${twelveHour(hour)}${meridiem(hour)}`;
}

const DATE_LINE = new Intl.DateTimeFormat(undefined, { weekday: 'long', month: 'short', day: 'numeric' });

export function dateLineLabel(date: string, now: Date = new Date()): string {
  if (date === toDateString(now)) return 'Today';
  const yesterday = new Date(now);
  yesterday.setDate(now.getDate() - 1);
  if (date === toDateString(yesterday)) return 'Yesterday';
  const [y, m, d] = date.split('-').map(Number);
  return DATE_LINE.format(new Date(y, m - 1, d));
}

interface TimelineContext {
  url?: unknown;
  title?: unknown;
  fileName?: unknown;
  windowTitle?: unknown;
}

const text = (value: unknown): string | null => (typeof value === 'string' && value ? value : null);

/** Up to two lines under a session: a browser's domain and page, an IDE's project and file, or the sub-application. */
export function sessionLines(session: AppSession): string[] {
  const context = parseJsonOrNull<TimelineContext>(session.subAppContext);
  const usable = context && typeof context === 'object' ? context : null;
  const lines: Array<string | null> = [];
  if (session.isBrowser && usable) {
    lines.push(text(session.subApp) ?? text(usable.url), text(usable.title));
  } else if (session.isIde && usable) {
    lines.push(text(session.subApp), text(usable.fileName) ?? text(usable.windowTitle));
  } else if (text(session.subApp)) {
    lines.push(session.subApp!);
  }
  return lines.filter((line): line is string => line !== null);
}
