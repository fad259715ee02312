import { getTodayString, percentText } from '../../lib/format';
import type { Goal, HabitCalendarDay } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { isInactiveWeekday } from '../goal-views/month';
import { CalendarDay, MonthGrid, MonthPanel, WeekRows } from '../goal-views/MonthPanel';
import { habitStatus, WEEK_ROW_SYMBOLS } from './habit-status';

interface GoalCalendarProps {
  month: string;
  days: HabitCalendarDay[];
  period?: Goal['period'];
  activeDays?: number[];
  onPeriodClick: (date: string) => void;
  onMonthChange: (month: string) => void;
}

const WEEKLY_LEGEND: Array<[string, string]> = [
  ['Met', 'bg-success'],
  ['In Progress', 'bg-sky-500'],
  ['Missed', 'bg-destructive'],
];
const DAILY_LEGEND: Array<[string, string]> = [...WEEKLY_LEGEND, ['Rest', 'bg-blue-500/30']];

const COUNTED = new Set(['met', 'missed', 'in-progress']);

/** The status a day of a daily goal is drawn with. */
export function calendarDayStatus(date: string, entry: HabitCalendarDay | undefined, inactive: boolean, today: string): string {
  if (inactive) return 'inactive';
  if (date > today) return 'future';
  if (!entry || entry.status === 'inactive') return 'no-data';
  return entry.status;
}

/** A goal's month: a grid of days (daily goal) or its weeks (weekly goal), in the status colours. */
export function GoalCalendar({ month, days, period = 'daily', activeDays, onPeriodClick, onMonthChange }: GoalCalendarProps) {
  const today = getTodayString();
  const byDate = new Map(days.map((d) => [d.date, d]));
  const inactive = (weekday: number) => isInactiveWeekday(activeDays, weekday);

  if (period === 'weekly') {
    return (
      <MonthPanel month={month} onMonthChange={onMonthChange} legend={WEEKLY_LEGEND}>
        <WeekRows
          rows={days.map((d) => {
            const look = habitStatus(d.status);
            return { ...d, periodLabel: d.periodLabel ?? '', limitMs: d.targetMs, className: cn(look.cell, look.text), symbol: WEEK_ROW_SYMBOLS[d.status] };
          })}
          onOpen={onPeriodClick}
        />
      </MonthPanel>
    );
  }

  return (
    <MonthPanel month={month} onMonthChange={onMonthChange} legend={DAILY_LEGEND}>
      <MonthGrid
        month={month}
        inactive={inactive}
        headerClass="font-medium uppercase tracking-wider text-muted-foreground"
        dimClass="line-through"
        gapClass="gap-1.5"
        day={(date, dayNumber, weekday) => {
          const entry = byDate.get(date);
          const status = calendarDayStatus(date, entry, inactive(weekday), today);
          const ring = date === today;
          const look = habitStatus(status);
          // Only a day that was counted has a figure: one with nothing is not 0 %.
          const figure = entry && COUNTED.has(status) ? percentText(entry.percentage) : undefined;
          const openable = status !== 'inactive' && status !== 'future';
          return (
            <CalendarDay
              date={date}
              dataStatus={status}
              status={look.label}
              figure={figure}
              title={status === 'inactive' ? 'Inactive day' : `${date}: ${status}${figure ? ` (${figure})` : ''}`}
              onOpen={openable ? () => onPeriodClick(date) : undefined}
              className={cn(
                'flex h-full w-full items-center justify-center rounded-md text-xs font-medium transition-colors',
                look.cell,
                look.text,
                ring && (status === 'inactive' ? 'ring-1 ring-primary/30' : 'ring-2 ring-primary'),
              )}
            >
              {dayNumber}
            </CalendarDay>
          );
        }}
      />
    </MonthPanel>
  );
}
