/**
 * Which sessions and events the application detail screen lists.
 *
 * The list comes from the most specific source that has anything: a browser's
 * tab sessions, an IDE's project sessions, the summary's own sessions; with a
 * filter and neither list, the summary's sessions that hold a filtered event.
 */
import type { ActivityEvent, AppSession, AppSummary, DailySummary, IdlePeriod, SummarySession } from '../../generated/contract';

/** A summary's session entry or a full session record; only the latter has an id, a type and a context. */
export type DetailSession = (SummarySession & Partial<Pick<AppSession, 'id' | 'sessionType' | 'subAppContext'>>) | AppSession;

export interface DetailFilters {
  domain: string | null;
  project: string | null;
}

export function findApp(summary: DailySummary | null, appName: string): AppSummary | null {
  return summary?.apps.find((app) => app.appName === appName) ?? null;
}

export function newestFirst<T extends { startTime: number }>(sessions: readonly T[]): T[] {
  return [...sessions].sort((a, b) => b.startTime - a.startTime);
}

/** The events of the chosen project or domain: capture writes its name into each event's `subApp`. */
export function filterEvents(events: readonly ActivityEvent[], app: AppSummary | null, filters: DetailFilters): ActivityEvent[] {
  if (filters.project && app?.isIde) return events.filter((event) => event.subApp === filters.project);
  if (filters.domain && app?.isBrowser) return events.filter((event) => event.subApp === filters.domain);
  return [...events];
}

const endOf = (session: DetailSession, now: number) =>
  (session.durationMs ?? 0) > 0 && session.endTime != null && session.endTime > session.startTime ? session.endTime : now;

export function shownSessions(
  app: AppSummary | null,
  projectSessions: readonly AppSession[],
  tabSessions: readonly AppSession[],
  filters: DetailFilters,
  filteredEvents: readonly ActivityEvent[],
): DetailSession[] {
  if (!app) return [];
  if (app.isBrowser && tabSessions.length > 0) {
    return newestFirst(filters.domain ? tabSessions.filter((s) => s.subApp === filters.domain) : tabSessions);
  }
  if (app.isIde && projectSessions.length > 0) {
    return newestFirst(filters.project ? projectSessions.filter((s) => s.subApp === filters.project) : projectSessions);
  }
  const own = newestFirst(app.sessions ?? []);
  if (!filters.domain && !filters.project) return own;
  return own.filter((session) =>
    filteredEvents.some((event) => event.timestamp >= session.startTime && event.timestamp <= (session.endTime ?? session.startTime)),
  );
}

/** The events of one session, newest first: by its id when any event carries it, else by its time window. */
export function sessionEvents(session: DetailSession, events: readonly ActivityEvent[], now: number = Date.now()): ActivityEvent[] {
  const byTime = (a: ActivityEvent, b: ActivityEvent) => b.timestamp - a.timestamp;
  if (session.id != null) {
    const own = events.filter((event) => event.sessionId === session.id);
    if (own.length > 0) return own.sort(byTime);
  }
  const end = endOf(session, now);
  const subAppOnly = (session.sessionType === 'browser_tab' || session.sessionType === 'project') && session.subApp;
  return events
    .filter((event) => event.timestamp >= session.startTime && event.timestamp <= end)
    .filter((event) => !subAppOnly || event.subApp === session.subApp)
    .sort(byTime);
}

export function idleTotal(periods: readonly IdlePeriod[] | undefined): number {
  return (periods ?? []).reduce((sum, period) => sum + (period.durationMs ?? 0), 0);
}

const PRODUCTIVE = new Set(['Development', 'Productivity', 'Design', 'Learning', 'Freelance']);
const DISTRACTING = new Set(['Entertainment', 'Social']);

/** The category editor's own fallback class (the dashboard keeps another). */
export function editorProductivityType(category: string): 'productive' | 'neutral' | 'distracting' {
  if (PRODUCTIVE.has(category)) return 'productive';
  if (DISTRACTING.has(category)) return 'distracting';
  return 'neutral';
}

export const plural = (count: number, word: string) => `${count} ${word}${count === 1 ? '' : 's'}`;
