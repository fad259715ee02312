import { describe, expect, it } from 'vitest';
import { appSession, appSummary } from '../../../tests/records';
import type { ActivityEvent, AppSession, AppSummary } from '../../generated/contract';
import { editorProductivityType, filterEvents, sessionEvents, shownSessions, type DetailFilters } from './session-list';

const MIN = 60_000;
const T = Date.UTC(2025, 5, 10, 8);

function own(startMinute: number, minutes: number, subApp?: string) {
  return { startTime: T + startMinute * MIN, endTime: T + (startMinute + minutes) * MIN, durationMs: minutes * MIN, totalDurationMs: minutes * MIN, idlePeriods: [], ...(subApp ? { subApp } : {}) };
}

function session(id: number, sessionType: AppSession['sessionType'], startMinute: number, minutes: number, subApp: string | null): AppSession {
  const startTime = T + startMinute * MIN;
  return appSession({ id, sessionType, startTime, endTime: startTime + minutes * MIN, durationMs: minutes * MIN, subApp });
}

function event(id: number, minute: number, fields: Partial<ActivityEvent> = {}): ActivityEvent {
  return { id, type: 'keystroke', appName: 'A', bundleId: 'a', timestamp: T + minute * MIN, date: '2025-06-10', count: 1, ...fields };
}

const browser: AppSummary = appSummary({ appName: 'Firefox', bundleId: 'a', isBrowser: true, sessions: [own(0, 10), own(30, 10)] });
const ide: AppSummary = { ...browser, appName: 'Code', isBrowser: false, isIde: true };
const plain: AppSummary = { ...browser, appName: 'Notes', isBrowser: false };

const tabs = [session(1, 'browser_tab', 0, 5, 'github.com'), session(2, 'browser_tab', 20, 5, 'youtube.com')];
const projects = [session(3, 'project', 0, 5, 'tamrix'), session(4, 'project', 20, 5, 'scratch')];
const none: DetailFilters = { domain: null, project: null };

const starts = (list: Array<{ startTime: number }>) => list.map((s) => (s.startTime - T) / MIN);

describe('the listed sessions', () => {
  it.each([
    ['a browser lists its tab sessions, newest first', browser, tabs, [], none, [], [20, 0]],
    ['with a domain filter only that domain', browser, tabs, [], { domain: 'github.com', project: null }, [], [0]],
    ['an IDE lists its project sessions', ide, [], projects, none, [], [20, 0]],
    ['with a project filter only that project', ide, [], projects, { domain: null, project: 'scratch' }, [], [20]],
    ['a browser without tab sessions lists its own', browser, [], [], none, [], [30, 0]],
    ['a plain application lists its own', plain, [], [], none, [], [30, 0]],
    // No tab sessions and a filter: only own sessions holding a filtered event.
    ['a filter without tab sessions keeps sessions with a filtered event', browser, [], [], { domain: 'github.com', project: null }, [event(9, 35)], [30]],
    ['a filter without tab sessions and no such event lists nothing', browser, [], [], { domain: 'github.com', project: null }, [], []],
  ])('%s', (_name, app, tabList, projectList, filters, events, expected) => {
    expect(starts(shownSessions(app, projectList, tabList, filters, events))).toEqual(expected);
  });

  it('lists nothing for an application that is not in the summary', () => {
    expect(shownSessions(null, projects, tabs, none, [])).toEqual([]);
  });
});

describe('the filtered events', () => {
  const events = [
    event(1, 1, { subApp: 'tamrix' }),
    event(2, 2, { subApp: 'scratch' }),
    event(3, 3, { type: 'keystroke', subApp: 'github.com' }),
    event(4, 4, { type: 'keystroke', metadata: '{"domain":"github.com"}' }),
    event(5, 5, { type: 'mouse_click', subApp: 'github.com' }),
  ];
  it.each([
    ['no filter keeps all', browser, none, [1, 2, 3, 4, 5]],
    ['a project filter on an IDE keeps that project', ide, { domain: null, project: 'tamrix' }, [1]],
    // No event is of type "browser_tab": the filter kept none, and every tab row said "0 events".
    ['a domain filter on a browser keeps the events typed in that domain', browser, { domain: 'github.com', project: null }, [3, 5]],
    ['a project filter on a browser is no filter', browser, { domain: null, project: 'tamrix' }, [1, 2, 3, 4, 5]],
  ])('%s', (_name, app, filters, ids) => {
    expect(filterEvents(events, app, filters).map((e) => e.id)).toEqual(ids);
  });
});

describe('the events of one session', () => {
  const now = T + 60 * MIN;
  it.each([
    ['by session id when an event carries it', { ...session(7, 'app', 0, 10, null) }, [event(1, 50, { sessionId: 7 }), event(2, 5)], [1]],
    ['by time window when none does, newest first', { ...session(8, 'app', 0, 10, null) }, [event(1, 2), event(2, 5), event(3, 11)], [2, 1]],
    ['a summary entry has no id: by time window', own(0, 10), [event(1, 5, { sessionId: 99 })], [1]],
    ['an open session runs to now', { ...session(9, 'app', 0, 0, null) }, [event(1, 59), event(2, 61)], [1]],
    ['a tab session keeps events of its own sub-application', session(1, 'browser_tab', 0, 10, 'github.com'), [event(1, 2, { subApp: 'github.com' }), event(2, 3, { subApp: 'x.org' })], [1]],
  ])('%s', (_name, s, events, ids) => {
    expect(sessionEvents(s, events, now).map((e) => e.id)).toEqual(ids);
  });
});

describe('the category editor falls back on its own table', () => {
  it.each([
    ['Learning', 'productive'],
    ['Social', 'distracting'],
    ['Finance', 'neutral'],
    ['Reference', 'neutral'],
    ['Whatever', 'neutral'],
  ])('%s → %s', (category, cls) => {
    expect(editorProductivityType(category)).toBe(cls);
  });
});
