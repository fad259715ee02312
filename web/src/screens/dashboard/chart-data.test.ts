import { describe, expect, it } from 'vitest';
import { appSummary } from '../../../tests/records';
import type { AppSummary } from '../../generated/contract';
import { bucketSessionsByHour, bucketSessionsByRange, categoryTotals, chartEntries, chartSeries, chartTitle, labelStep } from './chart-data';

// Tests run in Europe/Berlin (vite.config.ts): 30 March 2025 has 23 hours, 26 October 25.
const local = (date: string, time: string) => new Date(`${date}T${time}`).getTime();
const MIN = 60_000;

function app(category: string | undefined, sessions: Array<[number, number, string?]>): AppSummary {
  return appSummary({
    appName: 'A',
    category,
    sessions: sessions.map(([startTime, minutes, subAppCategory]) => ({
      startTime,
      endTime: startTime + minutes * MIN,
      durationMs: minutes * MIN,
      totalDurationMs: minutes * MIN,
      idlePeriods: [],
      ...(subAppCategory ? { subAppCategory } : {}),
    })),
  });
}

/** Non-empty bars as [bar, category, minutes]. */
function flat(buckets: Map<number, Map<string, number>>): Array<[number, string, number]> {
  return [...buckets].flatMap(([bar, bucket]) => [...bucket].map(([c, ms]) => [bar, c, ms / MIN] as [number, string, number]));
}

describe('one day: a session goes wholly to the hour it starts in', () => {
  it.each([
    ['10:55 for two hours stays in hour 10', app('Development', [[local('2025-06-10', '10:55'), 120]]), [[10, 'Development', 120]]],
    ['00:30 is hour 0', app('Design', [[local('2025-06-10', '00:30'), 5]]), [[0, 'Design', 5]]],
    ['23:59 is hour 23', app('Design', [[local('2025-06-10', '23:59'), 5]]), [[23, 'Design', 5]]],
    ['wholly before the day is skipped', app('Design', [[local('2025-06-09', '22:00'), 60]]), []],
    ['wholly after the day is skipped', app('Design', [[local('2025-06-11', '00:00'), 60]]), []],
    // Ends inside the day: counted, under its own (previous day's) start hour.
    ['started the evening before, ending after midnight', app('Design', [[local('2025-06-09', '23:30'), 60]]), [[23, 'Design', 60]]],
    ['the sub-application category wins', app('Browsers', [[local('2025-06-10', '09:00'), 10, 'Social']]), [[9, 'Social', 10]]],
    ['no category is Other', app(undefined, [[local('2025-06-10', '09:00'), 10]]), [[9, 'Other', 10]]],
  ])('%s', (_name, record, expected) => {
    expect(flat(bucketSessionsByHour([record], '2025-06-10'))).toEqual(expected);
  });

  it('adds sessions of several applications per hour and category', () => {
    const apps = [
      app('Development', [[local('2025-06-10', '09:00'), 10], [local('2025-06-10', '09:50'), 20]]),
      app('Social', [[local('2025-06-10', '09:30'), 5]]),
    ];
    expect(flat(bucketSessionsByHour(apps, '2025-06-10'))).toEqual([
      [9, 'Development', 30],
      [9, 'Social', 5],
    ]);
  });
});

describe('a range: 24 equal slices from the first midnight to 23:59:59.999 of the last day', () => {
  it.each([
    // 7 days = 168 h: slices of 7 h.
    ['the first instant is bar 0', '2025-06-10', '2025-06-16', local('2025-06-10', '00:00'), 0],
    ['6:59 is still bar 0', '2025-06-10', '2025-06-16', local('2025-06-10', '06:59'), 0],
    ['7:00 is bar 1', '2025-06-10', '2025-06-16', local('2025-06-10', '07:00'), 1],
    ['a one-day range slices by the hour', '2025-06-10', '2025-06-10', local('2025-06-10', '01:00'), 1],
    ['the last day late is bar 23', '2025-06-10', '2025-06-16', local('2025-06-16', '23:00'), 23],
    ['the very last millisecond is bar 23', '2025-06-10', '2025-06-16', local('2025-06-16', '23:59:59.999'), 23],
    ['before the range is skipped', '2025-06-10', '2025-06-16', local('2025-06-09', '23:59'), null],
    ['after the range is skipped', '2025-06-10', '2025-06-16', local('2025-06-17', '00:00'), null],
  ])('%s', (_name, start, end, at, bar) => {
    const buckets = bucketSessionsByRange([app('News', [[at, 1]])], start, end);
    expect(flat(buckets)).toEqual(bar === null ? [] : [[bar, 'News', 1]]);
  });
});

describe('chart entries', () => {
  const buckets = bucketSessionsByHour(
    [
      app('Development', [[local('2025-06-10', '09:00'), 30]]),
      app('Social', [[local('2025-06-10', '09:10'), 40], [local('2025-06-10', '14:00'), 0.0004]]),
    ],
    '2025-06-10',
  );

  it('totals come largest first and series in picker order, unknown names last', () => {
    expect(categoryTotals(buckets).map(([c]) => c)).toEqual(['Social', 'Development']);
    expect(chartSeries([['Zzz', 9], ['Social', 5], ['Development', 1]])).toEqual(['Development', 'Social', 'Zzz']);
  });

  it('one day: 24 bars labelled by hour, hidden categories left out, values rounded', () => {
    const entries = chartEntries(buckets, new Set(['Development']), true, '2025-06-10', '2025-06-10');
    expect(entries).toHaveLength(24);
    expect(entries[9]).toEqual({ label: '09', tooltipLabel: '09:00', Social: 40 * MIN });
    expect(entries[14]).toEqual({ label: '14', tooltipLabel: '14:00', Social: 24 });
    expect(entries[0]).toEqual({ label: '00', tooltipLabel: '00:00' });
  });

  it.each([
    // [start, end, bars with a date label]
    ['seven days label the first bar of every date', '2025-06-10', '2025-06-16', { 0: 'Jun 10', 4: 'Jun 11', 7: 'Jun 12', 11: 'Jun 13', 14: 'Jun 14', 18: 'Jun 15', 21: 'Jun 16' }],
    // 30 days, slices of 30 h: every bar meets a new date; step 6 labels dates 0, 6, 12, 18 and bar 23.
    // The range ends at .999, so slice 12 begins a hair before 16 June's midnight.
    ['thirty days every sixth date met', '2025-06-01', '2025-06-30', { 0: 'Jun 1', 6: 'Jun 8', 12: 'Jun 15', 18: 'Jun 23', 23: 'Jun 29' }],
    // Over the change to summer time the days still count as calendar days.
    ['seven days across the clock change', '2025-03-27', '2025-04-02', { 0: 'Mar 27', 4: 'Mar 28', 7: 'Mar 29', 11: 'Mar 30', 14: 'Mar 31', 18: 'Apr 1', 21: 'Apr 2' }],
  ])('%s', (_name, start, end, labelled) => {
    const entries = chartEntries(new Map(), new Set(), false, start, end);
    const shown = Object.fromEntries(entries.flatMap((e, i) => (e.displayLabel ? [[i, e.displayLabel]] : [])));
    expect(shown).toEqual(labelled);
  });

  it('a slice tooltip names both dates when it spans midnight', () => {
    const entries = chartEntries(new Map(), new Set(), false, '2025-06-10', '2025-06-16');
    // Slices are a hair under 7 h (the range ends at 23:59:59.999); times are cut to the minute.
    expect(entries[0].tooltipLabel).toBe('Jun 10 12:00 AM - 6:59 AM');
    expect(entries[3].tooltipLabel).toBe('Jun 10 8:59 PM - Jun 11 3:59 AM');
    expect(entries[23].tooltipLabel).toBe('Jun 16 4:59 PM - 11:59 PM');
  });

  it.each([
    [1, 1],
    [7, 1],
    [8, 2],
    [14, 3],
    [30, 6],
  ])('%d days step the labels by %d', (days, step) => {
    expect(labelStep(days)).toBe(step);
  });
});

describe('chart title', () => {
  const now = new Date(2025, 5, 20, 12);
  it.each([
    ['2025-06-20', '2025-06-20', 'Today Activity'],
    ['2025-06-19', '2025-06-19', 'Yesterday Activity'],
    ['2025-06-02', '2025-06-02', 'Jun 2'],
    ['2025-06-14', '2025-06-20', 'Jun 14 - Jun 20'],
  ])('%s to %s → %s', (start, end, title) => {
    expect(chartTitle(start, end, now)).toBe(title);
  });
});
