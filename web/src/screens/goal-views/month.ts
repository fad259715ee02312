/**
 * Months ("yyyy-MM") and days ("yyyy-MM-dd") of the goal calendars, local.
 *
 *   shiftMonth('2025-01', -1) → '2024-12'
 *   monthGrid('2025-06') → { blanks: 6, dates: ['2025-06-01', …, '2025-06-30'] } (1 June 2025 is a Sunday)
 */
import { addDays, format, getDaysInMonth, getISODay } from 'date-fns';
import { parseDateString, toDateString } from '../../lib/format';

export function currentMonth(now: Date = new Date()): string {
  return format(now, 'yyyy-MM');
}

function firstOf(month: string): Date {
  const [year, m] = month.split('-').map(Number);
  return new Date(year, m - 1, 1);
}

export function shiftMonth(month: string, delta: number): string {
  const first = firstOf(month);
  return currentMonth(new Date(first.getFullYear(), first.getMonth() + delta, 1));
}

/** "March 2025". */
export function monthTitle(month: string): string {
  return format(firstOf(month), 'MMMM yyyy');
}

/** The days of the month, and how many empty cells come before the first in a week starting on Monday. */
export function monthGrid(month: string): { blanks: number; dates: string[] } {
  const first = firstOf(month);
  const dates = Array.from({ length: getDaysInMonth(first) }, (_, i) => toDateString(addDays(first, i)));
  return { blanks: getISODay(first) - 1, dates };
}

/** 1 = Monday … 7 = Sunday. */
export function weekdayOf(date: string): number {
  return getISODay(parseDateString(date));
}

export function plusDays(date: string, days: number): string {
  return toDateString(addDays(parseDateString(date), days));
}

/** Whether the goal's active days leave `weekday` out: only a list without all seven days does. */
export function isInactiveWeekday(activeDays: number[] | undefined, weekday: number): boolean {
  if (!activeDays || ALL_SEVEN.every((d) => activeDays.includes(d))) return false;
  return !activeDays.includes(weekday);
}

const ALL_SEVEN = [1, 2, 3, 4, 5, 6, 7];
