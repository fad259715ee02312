import { describe, expect, it } from 'vitest';
import { appSession } from '../../../tests/records';
import type { AppSession } from '../../generated/contract';
import { dateLineLabel, firstItemIndexes, groupOfItem, groupSessions, headingHour, jumpHour, sessionLines } from './grouping';

// Europe/Berlin (vite.config.ts): 00:30 local on 10 June is 22:30 UTC the day before.
const session = (id: number, local: string, fields: Partial<AppSession> = {}) =>
  appSession({ id, startTime: new Date(local).getTime(), ...fields });

describe('timeline groups', () => {
  it('groups by local date and hour, ordered, keeping the order within a group', () => {
    const sessions = [
      session(1, '2025-06-11T09:40'),
      session(2, '2025-06-10T00:30'),
      session(3, '2025-06-11T09:05'),
      session(4, '2025-06-10T23:59'),
      session(5, '2025-06-11T08:00'),
    ];
    const groups = groupSessions(sessions);
    expect(groups.map((g) => [g.date, g.hour, g.sessions.map((s) => s.id)])).toEqual([
      ['2025-06-10', 0, [2]],
      ['2025-06-10', 23, [4]],
      ['2025-06-11', 8, [5]],
      ['2025-06-11', 9, [1, 3]],
    ]);
    expect(firstItemIndexes(groups)).toEqual([0, 1, 2, 3]);
    expect([0, 3, 4, 5].map((i) => groupOfItem(groups, i)?.hour ?? null)).toEqual([0, 9, 9, null]);
  });

  it('the night the clocks go back keeps both 2 AM hours in one group', () => {
    const groups = groupSessions([session(1, '2025-10-26T02:30:00+02:00'), session(2, '2025-10-26T02:10:00+01:00')]);
    expect(groups.map((g) => [g.date, g.hour, g.sessions.length])).toEqual([['2025-10-26', 2, 2]]);
  });

  it.each([
    [0, '12:00 AM', '12AM'],
    [9, '9:00 AM', '9AM'],
    [12, '12:00 PM', '12PM'],
    [23, '11:00 PM', '11PM'],
  ])('hour %d reads %s and %s', (hour, heading, jump) => {
    expect(headingHour(hour)).toBe(heading);
    expect(jumpHour(hour)).toBe(jump);
  });

  it.each([
    ['2025-06-20', 'Today'],
    ['2025-06-19', 'Yesterday'],
    ['2025-06-16', 'Monday, Jun 16'],
  ])('the date line of %s reads %s', (date, text) => {
    expect(dateLineLabel(date, new Date(2025, 5, 20, 12))).toBe(text);
  });
});

describe('session lines', () => {
  const ctx = (value: object) => JSON.stringify(value);
  it.each([
    ['a browser tab: domain and title', { isBrowser: true, subApp: 'github.com', subAppContext: ctx({ url: 'https://github.com/x', title: 'PRs' }) }, ['github.com', 'PRs']],
    ['a browser tab without domain: its address', { isBrowser: true, subAppContext: ctx({ url: 'https://github.com/x' }) }, ['https://github.com/x']],
    ['an IDE project: project and file', { isIde: true, subApp: 'tamrix', subAppContext: ctx({ fileName: 'main.cpp', windowTitle: 'w' }) }, ['tamrix', 'main.cpp']],
    ['an IDE project without file: the window title', { isIde: true, subApp: 'tamrix', subAppContext: ctx({ windowTitle: 'w' }) }, ['tamrix', 'w']],
    ['a browser with an unreadable context: the sub-application alone', { isBrowser: true, subApp: 'github.com', subAppContext: '{oops' }, ['github.com']],
    ['a plain application', {}, []],
  ])('%s', (_name, fields, lines) => {
    expect(sessionLines(session(1, '2025-06-10T09:00', fields))).toEqual(lines);
  });
});
