/**
 * Day ranges of the dashboard and the range picker.
 *
 * Stepping keeps the length: 10–16 June steps back to 3–9 June and forward to
 * 17–23 June; a forward step that would end after today does not happen.
 */
import { addDays, differenceInCalendarDays, isValid, startOfDay, subDays } from 'date-fns';
import { monthDayText, parseDateString, toDateString } from './format';

export interface DateRange {
  startDate: string;
  endDate: string;
  label?: string;
}

export interface DatePreset {
  key: 'today' | 'yesterday' | 'last7days' | 'last30days';
  label: string;
  range: DateRange;
}

export function datePresets(now: Date = new Date()): DatePreset[] {
  const today = startOfDay(now);
  const preset = (key: DatePreset['key'], label: string, start: Date, end: Date): DatePreset => ({
    key,
    label,
    range: { startDate: toDateString(start), endDate: toDateString(end), label },
  });
  return [
    preset('today', 'Today', today, today),
    preset('yesterday', 'Yesterday', subDays(today, 1), subDays(today, 1)),
    preset('last7days', 'Last 7 days', subDays(today, 6), today),
    preset('last30days', 'Last 30 days', subDays(today, 29), today),
  ];
}

/** "yyyy-MM-dd" → "MMM d". */
export function formatShortDate(date: string): string {
  const day = parseDateString(date);
  return isValid(day) ? monthDayText(day) : date;
}

export function dateRangeLabel(range: DateRange, now: Date = new Date()): string {
  if (range.label) return range.label;
  if (range.startDate === range.endDate) {
    if (range.startDate === toDateString(now)) return 'Today';
    if (range.startDate === toDateString(subDays(now, 1))) return 'Yesterday';
    return formatShortDate(range.startDate);
  }
  return `${formatShortDate(range.startDate)} - ${formatShortDate(range.endDate)}`;
}

/** Days of the range, both ends counted. */
export function rangeDayCount(range: DateRange): number {
  return differenceInCalendarDays(parseDateString(range.endDate), parseDateString(range.startDate)) + 1;
}

export function endsToday(range: DateRange, now: Date = new Date()): boolean {
  return range.endDate >= toDateString(now);
}

/** The range of equal length just before or after; null when it would pass today. */
export function stepDateRange(range: DateRange, direction: -1 | 1, now: Date = new Date()): DateRange | null {
  const n = rangeDayCount(range);
  if (direction < 0) {
    const end = subDays(parseDateString(range.startDate), 1);
    return { startDate: toDateString(subDays(end, n - 1)), endDate: toDateString(end) };
  }
  const start = addDays(parseDateString(range.endDate), 1);
  const end = addDays(start, n - 1);
  if (end > startOfDay(now)) return null;
  return { startDate: toDateString(start), endDate: toDateString(end) };
}
