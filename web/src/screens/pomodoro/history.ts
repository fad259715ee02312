/**
 * Figures and formats of the pomodoro history.
 *
 *   formatSessionTotal(3150)    → "52m 30s"
 *   formatIntervalDuration(65_900) → "1m 5s"
 *   groupAppUsage(records)      → one group per application, sub-groups per sub-application
 */
import { formatMinutesSeconds } from '../overlays/format';
import type { PomodoroAppUsage, PomodoroInterval, PomodoroSession } from '../../generated/contract';

export function formatSessionTotal(seconds: number): string {
  return formatMinutesSeconds(seconds, '0m');
}

/** "-" for a missing value; whole seconds rounded down, "{m}m {s}s" from a minute, else "{s}s". */
export function formatIntervalDuration(ms: number | null | undefined): string {
  if (ms === null || ms === undefined) return '-';
  const total = Math.floor(ms / 1000);
  if (total >= 60) return `${Math.floor(total / 60)}m ${total % 60}s`;
  return `${total}s`;
}

const TIME = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit', hour12: true });
const DAY = new Intl.DateTimeFormat('en-US', { weekday: 'short', month: 'short', day: 'numeric' });

/** "9:05 AM". */
export function formatClockTime(ms: number): string {
  return TIME.format(new Date(ms));
}

/** "Mon, Jan 5". */
export function formatSessionDay(ms: number): string {
  return DAY.format(new Date(ms));
}

/** Wall-clock length of a finished session in whole seconds. */
export function sessionSeconds(session: PomodoroSession): number | null {
  return session.endTime === undefined ? null : Math.round((session.endTime - session.startTime) / 1000);
}

export function totalFocusSeconds(sessions: PomodoroSession[]): number {
  let total = 0;
  for (const s of sessions) if (s.status === 'completed' && s.endTime !== undefined) total += sessionSeconds(s) ?? 0;
  return total;
}

/** Focus and break seconds: from the intervals once loaded, else from the session row. */
export function focusAndBreak(session: PomodoroSession, intervals: PomodoroInterval[] | undefined) {
  if (intervals && intervals.length > 0) {
    let focus = 0;
    let rest = 0;
    for (const i of intervals) {
      if (i.type === 'focus') focus += i.actualMs;
      else if (i.type === 'short_break' || i.type === 'long_break') rest += i.actualMs;
    }
    return { focus: Math.round(focus / 1000), rest: Math.round(rest / 1000) };
  }
  return { focus: Math.round(session.actualFocusMs / 1000), rest: Math.round(session.actualBreakMs / 1000) };
}

export const MAIN_SUB_APP = '(main)';

export interface UsageGroup {
  key: string;
  name: string;
  totalMs: number;
  firstStart: number;
  blocked: boolean;
}

export interface AppUsageGroup extends UsageGroup {
  subGroups: UsageGroup[];
}

function group(records: PomodoroAppUsage[], keyOf: (r: PomodoroAppUsage) => string, nameOf: (r: PomodoroAppUsage) => string) {
  const groups = new Map<string, { summary: UsageGroup; records: PomodoroAppUsage[] }>();
  for (const r of records) {
    const key = keyOf(r);
    let g = groups.get(key);
    if (!g) {
      g = { summary: { key, name: nameOf(r), totalMs: 0, firstStart: r.startTime, blocked: true }, records: [] };
      groups.set(key, g);
    }
    g.records.push(r);
    g.summary.totalMs += r.durationMs ?? 0;
    g.summary.firstStart = Math.min(g.summary.firstStart, r.startTime);
    // Blocked only when every record of it was.
    g.summary.blocked = g.summary.blocked && r.wasBlocked;
  }
  return [...groups.values()].sort((a, b) => a.summary.firstStart - b.summary.firstStart);
}

export function groupAppUsage(records: PomodoroAppUsage[]): AppUsageGroup[] {
  return group(records, (r) => r.bundleId, (r) => r.appName).map(({ summary, records: own }) => ({
    ...summary,
    subGroups: group(own, (r) => r.subApp || MAIN_SUB_APP, (r) => r.subApp || MAIN_SUB_APP).map((g) => g.summary),
  }));
}
