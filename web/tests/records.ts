/** Report records for tests: every field at its empty value, the given ones on top. */
import type { AppSession, AppSummary } from '../src/lib/types';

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
