/**
 * The dashboard's 24-bar activity chart: sessions into bars, bars into chart
 * entries. A session is never split: its whole duration goes to the bar in
 * which it starts.
 *
 *   one day: a session from 10:55 lasting 2 h → bar 10 gets 2 h, bar 11 nothing
 *   a range: 24 equal slices from 00:00:00.000 of the first day to
 *            23:59:59.999 of the last; a session goes to the slice of its start
 */
import { differenceInCalendarDays } from 'date-fns';
import { CATEGORIES } from '../../lib/categories';
import { formatShortDate } from '../../lib/date-range';
import { parseDateString, toDateString } from '../../lib/format';
import type { AppSummary, SummarySession } from '../../generated/contract';

export const BAR_COUNT = 24;

/** Bar index 0–23 → category → milliseconds. */
export type ChartBuckets = Map<number, Map<string, number>>;

export interface ChartEntry {
  label: string;
  tooltipLabel: string;
  displayLabel?: string;
  [category: string]: string | number | undefined;
}

/** An entry's milliseconds of one category (0 when it has none). */
export const valueOf = (entry: ChartEntry, category: string) => {
  const value = entry[category];
  return typeof value === 'number' ? value : 0;
};

function emptyBuckets(): ChartBuckets {
  const buckets: ChartBuckets = new Map();
  for (let bar = 0; bar < BAR_COUNT; bar++) buckets.set(bar, new Map());
  return buckets;
}

function sessionCategory(app: AppSummary, session: SummarySession): string {
  return session.subAppCategory || app.category || 'Other';
}

function add(buckets: ChartBuckets, bar: number, category: string, ms: number) {
  const bucket = buckets.get(bar)!;
  bucket.set(category, (bucket.get(category) ?? 0) + ms);
}

function dayStart(date: string): number {
  return parseDateString(date).getTime();
}

function dayEnd(date: string): number {
  const end = parseDateString(date);
  end.setHours(23, 59, 59, 999);
  return end.getTime();
}

export function bucketSessionsByHour(apps: readonly AppSummary[], date: string): ChartBuckets {
  const buckets = emptyBuckets();
  const start = dayStart(date);
  const end = dayEnd(date);
  for (const app of apps) {
    for (const session of app.sessions ?? []) {
      if (session.startTime > end || session.endTime < start) continue;
      add(buckets, new Date(session.startTime).getHours(), sessionCategory(app, session), session.durationMs ?? 0);
    }
  }
  return buckets;
}

export function rangeBounds(startDate: string, endDate: string): { start: number; end: number; slice: number } {
  const start = dayStart(startDate);
  const end = dayEnd(endDate);
  return { start, end, slice: (end - start) / BAR_COUNT };
}

export function bucketSessionsByRange(apps: readonly AppSummary[], startDate: string, endDate: string): ChartBuckets {
  const buckets = emptyBuckets();
  const { start, end, slice } = rangeBounds(startDate, endDate);
  for (const app of apps) {
    for (const session of app.sessions ?? []) {
      if (session.startTime < start || session.startTime > end) continue;
      const bar = Math.min(BAR_COUNT - 1, Math.floor((session.startTime - start) / slice));
      add(buckets, bar, sessionCategory(app, session), session.durationMs ?? 0);
    }
  }
  return buckets;
}

/** Each category's total over all bars, largest first (hidden ones included). */
export function categoryTotals(buckets: ChartBuckets): Array<[string, number]> {
  const totals = new Map<string, number>();
  for (const bucket of buckets.values()) {
    for (const [category, ms] of bucket) totals.set(category, (totals.get(category) ?? 0) + ms);
  }
  return [...totals].sort((a, b) => b[1] - a[1]);
}

/** The stacked series, bottom first: the known categories in picker order, then any others. */
export function chartSeries(totals: ReadonlyArray<[string, number]>): string[] {
  const present = new Set(totals.map(([category]) => category));
  const known = CATEGORIES.filter((category) => present.has(category));
  const others = totals.map(([category]) => category).filter((c) => !(CATEGORIES as readonly string[]).includes(c));
  return [...known, ...others];
}

// Made once: two per bar at each draw of the chart left the engine memory to collect.
const US_TIME = new Intl.DateTimeFormat('en-US', { hour: 'numeric', minute: '2-digit' });
const usTime = (ms: number) => US_TIME.format(ms);

export function labelStep(dayCount: number): number {
  return dayCount <= 7 ? 1 : Math.ceil(dayCount / 5);
}

function withValues(entry: ChartEntry, bucket: Map<string, number> | undefined, hidden: ReadonlySet<string>): ChartEntry {
  for (const [category, ms] of bucket ?? []) {
    if (!hidden.has(category)) entry[category] = Math.max(0, Math.round(ms));
  }
  return entry;
}

export function chartEntries(
  buckets: ChartBuckets,
  hidden: ReadonlySet<string>,
  isHourlyView: boolean,
  startDate: string,
  endDate: string,
): ChartEntry[] {
  const entries: ChartEntry[] = [];
  if (isHourlyView) {
    for (let bar = 0; bar < BAR_COUNT; bar++) {
      const hour = String(bar).padStart(2, '0');
      entries.push(withValues({ label: hour, tooltipLabel: `${hour}:00` }, buckets.get(bar), hidden));
    }
    return entries;
  }

  const { start, end, slice } = rangeBounds(startDate, endDate);
  const dayCount = differenceInCalendarDays(parseDateString(endDate), parseDateString(startDate)) + 1;
  const step = labelStep(dayCount);
  const datesMet: string[] = [];
  for (let bar = 0; bar < BAR_COUNT; bar++) {
    const sliceStart = start + bar * slice;
    const sliceEnd = bar === BAR_COUNT - 1 ? end : start + (bar + 1) * slice;
    const startDay = toDateString(new Date(sliceStart));
    const endDay = toDateString(new Date(sliceEnd));

    let displayLabel = '';
    if (!datesMet.includes(startDay)) {
      const position = datesMet.length;
      datesMet.push(startDay);
      if (dayCount <= 7 || position === 0 || bar === BAR_COUNT - 1 || position % step === 0) {
        displayLabel = formatShortDate(startDay);
      }
    }
    const tooltipLabel =
      startDay === endDay
        ? `${formatShortDate(startDay)} ${usTime(sliceStart)} - ${usTime(sliceEnd)}`
        : `${formatShortDate(startDay)} ${usTime(sliceStart)} - ${formatShortDate(endDay)} ${usTime(sliceEnd)}`;
    entries.push(withValues({ label: String(bar), tooltipLabel, displayLabel }, buckets.get(bar), hidden));
  }
  return entries;
}

export function chartTitle(startDate: string, endDate: string, now: Date = new Date()): string {
  if (startDate !== endDate) return `${formatShortDate(startDate)} - ${formatShortDate(endDate)}`;
  if (startDate === toDateString(now)) return 'Today Activity';
  const yesterday = new Date(now);
  yesterday.setDate(now.getDate() - 1);
  if (startDate === toDateString(yesterday)) return 'Yesterday Activity';
  return formatShortDate(startDate);
}
