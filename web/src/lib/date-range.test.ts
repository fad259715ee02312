import { describe, expect, it } from 'vitest';
import { datePresets, dateRangeLabel, endsToday, rangeDayCount, stepDateRange } from './date-range';

const now = new Date(2025, 5, 20, 14, 0); // 20 June 2025, afternoon

describe('DateRangePicker step', () => {
  it.each([
    // [range, direction, result]
    [{ startDate: '2025-06-10', endDate: '2025-06-16' }, -1, { startDate: '2025-06-03', endDate: '2025-06-09' }],
    [{ startDate: '2025-06-10', endDate: '2025-06-16' }, 1, { startDate: '2025-06-17', endDate: '2025-06-23' }, new Date(2025, 5, 23, 9)],
    // A forward step ending after today does nothing.
    [{ startDate: '2025-06-10', endDate: '2025-06-16' }, 1, null],
    [{ startDate: '2025-06-13', endDate: '2025-06-19' }, 1, null],
    [{ startDate: '2025-06-19', endDate: '2025-06-19' }, 1, { startDate: '2025-06-20', endDate: '2025-06-20' }],
    [{ startDate: '2025-06-20', endDate: '2025-06-20' }, -1, { startDate: '2025-06-19', endDate: '2025-06-19' }],
    // Month and year edges.
    [{ startDate: '2025-03-01', endDate: '2025-03-31' }, -1, { startDate: '2025-01-29', endDate: '2025-02-28' }],
    [{ startDate: '2025-01-01', endDate: '2025-01-01' }, -1, { startDate: '2024-12-31', endDate: '2024-12-31' }],
  ] as const)('%j stepped %d → %j', (range, direction, expected, at = now) => {
    expect(stepDateRange({ ...range, label: 'Last 7 days' }, direction, at)).toEqual(expected);
  });

  it('counts days by calendar date across a daylight-saving change', () => {
    // Europe/Berlin and America/New_York both change clocks in late March.
    expect(rangeDayCount({ startDate: '2025-03-24', endDate: '2025-04-06' })).toBe(14);
    expect(stepDateRange({ startDate: '2025-03-24', endDate: '2025-04-06' }, -1, now)).toEqual({
      startDate: '2025-03-10',
      endDate: '2025-03-23',
    });
  });

  it('disables Next while the range ends today', () => {
    expect(endsToday({ startDate: '2025-06-14', endDate: '2025-06-20' }, now)).toBe(true);
    expect(endsToday({ startDate: '2025-06-13', endDate: '2025-06-19' }, now)).toBe(false);
  });
});

describe('presets and labels', () => {
  it('builds the four presets from today, each carrying its label', () => {
    expect(datePresets(now).map((p) => p.range)).toEqual([
      { startDate: '2025-06-20', endDate: '2025-06-20', label: 'Today' },
      { startDate: '2025-06-19', endDate: '2025-06-19', label: 'Yesterday' },
      { startDate: '2025-06-14', endDate: '2025-06-20', label: 'Last 7 days' },
      { startDate: '2025-05-22', endDate: '2025-06-20', label: 'Last 30 days' },
    ]);
  });

  it.each([
    [{ startDate: '2025-06-14', endDate: '2025-06-20', label: 'Last 7 days' }, 'Last 7 days'],
    [{ startDate: '2025-06-14', endDate: '2025-06-20' }, 'Jun 14 - Jun 20'],
    [{ startDate: '2025-06-20', endDate: '2025-06-20' }, 'Today'],
    [{ startDate: '2025-06-19', endDate: '2025-06-19' }, 'Yesterday'],
    [{ startDate: '2025-06-02', endDate: '2025-06-02' }, 'Jun 2'],
  ])('%j → %s', (range, label) => {
    expect(dateRangeLabel(range, now)).toBe(label);
  });
});
