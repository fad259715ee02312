import { describe, expect, it } from 'vitest';
import { isInactiveWeekday, monthGrid, monthTitle, plusDays, shiftMonth } from './month';

describe('months of the goal calendars', () => {
  it.each([
    ['2025-01', -1, '2024-12'],
    ['2024-12', 1, '2025-01'],
    ['2025-03', 0, '2025-03'],
  ])('%s shifted by %d is %s', (month, delta, expected) => {
    expect(shiftMonth(month, delta)).toBe(expected);
  });

  it.each([
    // 1 June 2025 is a Sunday, 1 September a Monday; February 2024 has 29 days.
    ['2025-06', 6, 30],
    ['2025-09', 0, 30],
    ['2024-02', 3, 29],
  ])('%s starts after %d blanks and has %d days', (month, blanks, days) => {
    const grid = monthGrid(month);
    expect([grid.blanks, grid.dates.length, grid.dates[0]]).toEqual([blanks, days, `${month}-01`]);
  });

  it('titles and week ends', () => {
    expect(monthTitle('2025-03')).toBe('March 2025');
    // Across the change to summer time.
    expect(plusDays('2025-03-24', 6)).toBe('2025-03-30');
  });

  it.each([
    [undefined, 6, false],
    [[1, 2, 3, 4, 5, 6, 7], 6, false],
    [[7, 6, 5, 4, 3, 2, 1], 6, false],
    [[1, 2, 3, 4, 5], 6, true],
    [[1, 2, 3, 4, 5], 5, false],
  ])('active days %j leave out weekday %d: %s', (days, weekday, expected) => {
    expect(isInactiveWeekday(days, weekday)).toBe(expected);
  });
});
