import { describe, expect, it, vi } from 'vitest';
import { DEFAULT_POMODORO_CONFIG, formatClock, nextSubTargets, parseStoredConfig, toggleTarget } from './config';
import { formatIntervalDuration, formatSessionTotal, groupAppUsage } from './history';

const safari = { type: 'app' as const, value: 'com.apple.Safari', displayName: 'Safari' };
const design = { type: 'category' as const, value: 'Design', displayName: 'Design' };

describe('the allow list', () => {
  it.each([
    ['adds a missing target', [design], safari, [design, safari]],
    ['removes a whole target', [safari, design], safari, [design]],
    ['removes a narrowed target on a plain click', [{ ...safari, subTargets: ['a.com'] }], safari, []],
    ['narrows an allowed app', [safari], { ...safari, subTargets: ['a.com'] }, [{ ...safari, subTargets: ['a.com'] }]],
    ['drops a target given an empty list', [safari], { ...safari, subTargets: [] }, []],
    ['keeps a category apart from an app of the same value', [{ ...design, type: 'app' as const }], design, [{ ...design, type: 'app' }, design]],
  ])('%s', (_, targets, record, expected) => {
    expect(toggleTarget(targets, record)).toEqual(expected);
  });

  it.each([
    ['no target', undefined, ['a.com']],
    ['the whole app', safari, ['a.com']],
    ['a list holding it', { ...safari, subTargets: ['a.com', 'b.com'] }, ['b.com']],
    ['a list without it', { ...safari, subTargets: ['b.com'] }, ['b.com', 'a.com']],
  ])('a click on a.com under %s gives %j', (_, target, expected) => {
    expect(nextSubTargets(target, 'a.com')).toEqual(expected);
  });
});

describe('the stored configuration', () => {
  it.each([
    ['missing', null, DEFAULT_POMODORO_CONFIG],
    ['not JSON', '{"durationSeconds": 600', DEFAULT_POMODORO_CONFIG],
    ['not an object', '42', DEFAULT_POMODORO_CONFIG],
    [
      'partly damaged',
      JSON.stringify({ durationSeconds: 600, breakSeconds: 0, longBreakSeconds: 12.5, sessionsBeforeLongBreak: '6', allowedTargets: [safari, { type: 'app' }, { ...design, subTargets: [1] }] }),
      { ...DEFAULT_POMODORO_CONFIG, durationSeconds: 600, allowedTargets: [safari] },
    ],
    ['whole', JSON.stringify({ ...DEFAULT_POMODORO_CONFIG, sessionsBeforeLongBreak: 2, allowedTargets: [design] }), { ...DEFAULT_POMODORO_CONFIG, sessionsBeforeLongBreak: 2, allowedTargets: [design] }],
  ])('%s text reads as %j', (_, text, expected) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(parseStoredConfig(text)).toEqual(expected);
  });

  it('the clock pads minutes and seconds', () => {
    expect([1500, 3600, 299, 0].map(formatClock)).toEqual(['25:00', '60:00', '04:59', '00:00']);
  });
});

describe('pomodoro history figures', () => {
  it.each([
    [0, '0m'],
    [59, '59s'],
    [3150, '52m 30s'],
    [5400, '90m'],
  ])('session total %i s reads %s', (s, text) => expect(formatSessionTotal(s)).toBe(text));

  it.each([
    [null, '-'],
    [59_999, '59s'],
    [60_000, '1m 0s'],
    [125_900, '2m 5s'],
  ])('interval duration %s ms reads %s', (ms, text) => expect(formatIntervalDuration(ms)).toBe(text));

  it('groups usage by app and sub-app in order of first use; blocked only when every record was', () => {
    const r = (id: number, bundleId: string, subApp: string | undefined, startTime: number, durationMs: number, wasBlocked: boolean) => ({
      id, bundleId, appName: bundleId.toUpperCase(), subApp, startTime, endTime: startTime + durationMs, durationMs, wasBlocked,
    });
    const groups = groupAppUsage([r(1, 'b', undefined, 50, 10, true), r(2, 'a', 'x.com', 30, 5, true), r(3, 'a', undefined, 20, 7, false), r(4, 'b', '', 60, 1, true)]);
    expect(groups.map((g) => [g.name, g.totalMs, g.firstStart, g.blocked])).toEqual([
      ['A', 12, 20, false],
      ['B', 11, 50, true],
    ]);
    expect(groups[0].subGroups.map((g) => g.key)).toEqual(['(main)', 'x.com']);
    expect(groups[1].subGroups.map((g) => [g.key, g.totalMs])).toEqual([['(main)', 11]]);
  });
});
