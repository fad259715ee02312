/** Report records for tests: every field at its empty value, the given ones on top. */
import { DEFAULT_SETTINGS } from '../src/context/AppContext';
import type { AppSession, AppSettings, AppSummary, Goal } from '../src/generated/contract';

export function appSummary(fields: Partial<AppSummary> & Pick<AppSummary, 'appName'>): AppSummary {
  return {
    bundleId: fields.appName.toLowerCase(),
    activeDurationMs: 0,
    totalDurationMs: 0,
    idleDurationMs: 0,
    keystrokeCount: 0,
    clickCount: 0,
    scrollCount: 0,
    isBrowser: false,
    isIde: false,
    sessions: [],
    ...fields,
  };
}

export function appSession(fields: Partial<AppSession> & Pick<AppSession, 'id' | 'startTime'>): AppSession {
  return {
    appName: 'A',
    bundleId: 'a',
    sessionType: 'app',
    endTime: null,
    durationMs: 0,
    date: '',
    subApp: null,
    subAppContext: null,
    keystrokeCount: 0,
    clickCount: 0,
    isBrowser: false,
    isIde: false,
    idlePeriods: [],
    ...fields,
  };
}

/** A daily limit of an hour on Firefox, every day, unless the fields say otherwise. */
export function goal(fields: Partial<Goal> & Pick<Goal, 'id' | 'name'>): Goal {
  return {
    type: 'limit',
    targetType: 'app',
    targetValue: 'org.mozilla.firefox',
    targetDisplayName: 'Firefox',
    limitMs: 3_600_000,
    period: 'daily',
    enabled: true,
    notifyAt: [80, 100],
    allowExtensions: true,
    activeDays: [1, 2, 3, 4, 5, 6, 7],
    createdAt: 1,
    updatedAt: 1,
    ...fields,
  };
}

/** The settings of a fresh home, the given fields on top. */
export function settings(fields: Partial<AppSettings> = {}): AppSettings {
  return { ...DEFAULT_SETTINGS, ...fields };
}
