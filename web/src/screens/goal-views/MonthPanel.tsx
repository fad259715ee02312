import { ChevronLeft, ChevronRight } from 'lucide-react';
import type { ReactNode } from 'react';
import { IconButton } from '../../components/ui/icon-button';
import { formatDuration, percentText } from '../../lib/format';
import { cn } from '../../lib/utils';
import { currentMonth, monthGrid, monthTitle, shiftMonth, weekdayOf } from './month';

interface MonthPanelProps {
  month: string;
  onMonthChange: (month: string) => void;
  /** Label and swatch class of each legend entry. */
  legend: Array<[string, string]>;
  children: ReactNode;
}

/** A month of a goal: its title between the arrows (none past the current month), the days, a legend. */
export function MonthPanel({ month, onMonthChange, legend, children }: MonthPanelProps) {
  const canGoForward = month < currentMonth();
  return (
    <div className="rounded-xl bg-secondary/40 p-4" data-testid="calendar">
      <div className="mb-4 flex items-center justify-between">
        <IconButton variant="tinted" label="Previous month" title="Previous month" onClick={() => onMonthChange(shiftMonth(month, -1))}>
          <ChevronLeft size={16} />
        </IconButton>
        <h3 className="text-sm font-semibold" data-testid="calendar-month">
          {monthTitle(month)}
        </h3>
        <IconButton
          variant="tinted"
          label="Next month"
          title="Next month"
          disabled={!canGoForward}
          className="disabled:opacity-30"
          onClick={() => onMonthChange(shiftMonth(month, 1))}
        >
          <ChevronRight size={16} />
        </IconButton>
      </div>
      {children}
      <div className="mt-4 flex flex-wrap items-center justify-center gap-4 text-xs text-muted-foreground">
        {legend.map(([label, swatch]) => (
          <span key={label} className="flex items-center gap-1.5">
            <span className={cn('h-3 w-3 rounded-sm', swatch)} />
            {label}
          </span>
        ))}
      </div>
    </div>
  );
}

const WEEKDAYS = ['Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat', 'Sun'];

interface MonthGridProps {
  month: string;
  /** Whether a weekday (1 = Monday) is left out of the goal's days. */
  inactive: (weekday: number) => boolean;
  headerClass: string;
  dimClass: string;
  gapClass?: string;
  day: (date: string, dayNumber: number, weekday: number) => ReactNode;
}

/** The weekday names and a Monday-first grid of the month's days. */
export function MonthGrid({ month, inactive, headerClass, dimClass, gapClass = 'gap-1', day }: MonthGridProps) {
  const { blanks, dates } = monthGrid(month);
  return (
    <div className={cn('mx-auto grid max-w-md grid-cols-7', gapClass)}>
      {WEEKDAYS.map((name, i) => (
        <div key={name} className={cn('pb-1 text-center text-xs', headerClass, inactive(i + 1) && dimClass)}>
          {name}
        </div>
      ))}
      {Array.from({ length: blanks }, (_, i) => (
        <div key={`blank-${i}`} />
      ))}
      {dates.map((date, i) => (
        <div key={date} className="aspect-square">
          {day(date, i + 1, weekdayOf(date))}
        </div>
      ))}
    </div>
  );
}

export interface WeekRow {
  date: string;
  periodLabel: string;
  usageMs: number;
  limitMs: number;
  percentage: number;
  /** The row's background and text colours. */
  className: string;
  symbol?: string;
}

/** The weeks of a weekly goal, oldest first; each row opens its week. */
export function WeekRows({ rows, onOpen }: { rows: WeekRow[]; onOpen: (date: string) => void }) {
  if (rows.length === 0) return <p className="py-6 text-center text-sm text-muted-foreground">No weekly data available</p>;
  return (
    <div className="flex flex-col gap-2">
      {rows.map((row) => (
        <button
          key={row.date}
          type="button"
          data-date={row.date}
          onClick={() => onOpen(row.date)}
          className={cn('flex w-full items-center justify-between rounded-lg px-4 py-3 text-sm transition-colors', row.className)}
        >
          <span className="flex items-center gap-2 font-medium">
            {row.symbol && <span>{row.symbol}</span>}
            {row.periodLabel}
          </span>
          <span className="flex items-center gap-3">
            <span>
              {formatDuration(row.usageMs)} / {formatDuration(row.limitMs)}
            </span>
            <span className="font-semibold">{percentText(row.percentage)}</span>
          </span>
        </button>
      ))}
    </div>
  );
}
