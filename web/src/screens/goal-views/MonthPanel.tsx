import { format } from 'date-fns';
import { ChevronLeft, ChevronRight } from 'lucide-react';
import { createContext, useContext, useEffect, useRef, useState, type KeyboardEvent, type ReactNode } from 'react';
import { IconButton } from '../../components/ui/icon-button';
import { formatDuration, getTodayString, parseDateString, percentText } from '../../lib/format';
import { cn } from '../../lib/utils';
import { currentMonth, monthGrid, monthTitle, plusDays, shiftMonth, weekdayOf } from './month';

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
        <h2 className="text-sm font-semibold" data-testid="calendar-month">
          {monthTitle(month)}
        </h2>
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
  /** A `CalendarDay` for the date. */
  day: (date: string, dayNumber: number, weekday: number) => ReactNode;
}

/** The day of the month that takes the grid's one Tab stop. */
const FocusedDay = createContext<string | null>(null);

/** How far each key moves the focus, in days (Home and End: to the ends of the week). */
function keyStep(key: string, weekday: number): number | null {
  switch (key) {
    case 'ArrowLeft':
      return -1;
    case 'ArrowRight':
      return 1;
    case 'ArrowUp':
      return -7;
    case 'ArrowDown':
      return 7;
    case 'Home':
      return 1 - weekday;
    case 'End':
      return 7 - weekday;
    default:
      return null;
  }
}

/**
 * The weekday names and a Monday-first grid of the month's days. The days
 * are one Tab stop (today's, else the first); the arrow keys move between them.
 */
export function MonthGrid({ month, inactive, headerClass, dimClass, gapClass = 'gap-1', day }: MonthGridProps) {
  const { blanks, dates } = monthGrid(month);
  const today = getTodayString();
  const resting = dates.includes(today) ? today : dates[0];
  const [focused, setFocused] = useState(resting);
  const moved = useRef(false);
  const grid = useRef<HTMLDivElement>(null);
  const current = dates.includes(focused) ? focused : resting;

  useEffect(() => {
    if (!moved.current) return;
    moved.current = false;
    grid.current?.querySelector<HTMLElement>(`[data-date="${current}"]`)?.focus();
  }, [current]);

  const onKeyDown = (event: KeyboardEvent) => {
    const step = keyStep(event.key, weekdayOf(current));
    if (step === null) return;
    event.preventDefault();
    const target = plusDays(current, step);
    if (!dates.includes(target)) return;
    moved.current = true;
    setFocused(target);
  };

  return (
    <div
      ref={grid}
      role="group"
      aria-label={monthTitle(month)}
      className={cn('mx-auto grid max-w-md grid-cols-7', gapClass)}
      onKeyDown={onKeyDown}
      onFocus={(event) => {
        const date = (event.target as HTMLElement).dataset.date;
        if (date) setFocused(date);
      }}
    >
      {/* Each day's name says its weekday. */}
      {WEEKDAYS.map((name, i) => (
        <div key={name} aria-hidden="true" className={cn('pb-1 text-center text-xs', headerClass, inactive(i + 1) && dimClass)}>
          {name}
        </div>
      ))}
      {Array.from({ length: blanks }, (_, i) => (
        <div key={`blank-${i}`} />
      ))}
      <FocusedDay.Provider value={current}>
        {dates.map((date, i) => (
          <div key={date} className="aspect-square">
            {day(date, i + 1, weekdayOf(date))}
          </div>
        ))}
      </FocusedDay.Provider>
    </div>
  );
}

interface CalendarDayProps {
  date: string;
  /** The day's status in words ("Goal Met"), and its figure when it has one. */
  status: string;
  figure?: string;
  /** Opens the day; none for a day with nothing to show. */
  onOpen?: () => void;
  className: string;
  dataStatus?: string;
  title?: string;
  children: ReactNode;
}

/**
 * One day of a month grid, named with its date and status (not only its
 * colour). Every day can take focus, so the arrow keys pass over none; one
 * with nothing to open says so and does nothing.
 */
export function CalendarDay({ date, status, figure, onOpen, className, dataStatus, title, children }: CalendarDayProps) {
  const focused = useContext(FocusedDay);
  return (
    <button
      type="button"
      data-date={date}
      data-status={dataStatus}
      title={title}
      aria-label={`${format(parseDateString(date), 'EEEE, MMMM d')}: ${status}${figure ? `, ${figure}` : ''}`}
      aria-current={date === getTodayString() ? 'date' : undefined}
      aria-disabled={onOpen ? undefined : true}
      tabIndex={date === focused ? 0 : -1}
      onClick={onOpen}
      className={cn('outline-none focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-ring', !onOpen && 'cursor-default', className)}
    >
      {children}
    </button>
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
