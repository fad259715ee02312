import { getTodayString, percentText } from '../../lib/format';
import type { Goal, GoalHistoryEntry } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { isInactiveWeekday } from '../goal-views/month';
import { CalendarDay, MonthGrid, MonthPanel, WeekRows } from '../goal-views/MonthPanel';
import { LIMIT_LEGEND, limitStatus } from './limit-status';

interface LimitCalendarProps {
  month: string;
  entries: GoalHistoryEntry[];
  period?: Goal['period'];
  activeDays?: number[];
  onPeriodClick: (date: string) => void;
  onMonthChange: (month: string) => void;
}

/** A limit's month: a grid of days (daily limit) or its weeks (weekly limit), in the status colours. */
export function LimitCalendar({ month, entries, period = 'daily', activeDays, onPeriodClick, onMonthChange }: LimitCalendarProps) {
  const today = getTodayString();
  const byDate = new Map(entries.map((e) => [e.date, e]));
  const inactive = (weekday: number) => isInactiveWeekday(activeDays, weekday);

  return (
    <MonthPanel month={month} onMonthChange={onMonthChange} legend={LIMIT_LEGEND}>
      {period === 'weekly' ? (
        <WeekRows
          rows={entries.map((e) => {
            const look = limitStatus(e.status);
            return { ...e, className: cn(look.cell, look.text), symbol: look.symbol };
          })}
          onOpen={onPeriodClick}
        />
      ) : (
        <MonthGrid
          month={month}
          inactive={inactive}
          headerClass="text-muted-foreground"
          dimClass="line-through"
          day={(date, dayNumber, weekday) => {
            const cell = 'flex h-full w-full flex-col items-center justify-center rounded-md text-xs';
            const ring = date === today;
            if (date > today || inactive(weekday)) {
              const off = inactive(weekday);
              return (
                <CalendarDay
                  date={date}
                  status={off ? 'Inactive day' : 'Upcoming'}
                  title={off ? 'Inactive day' : undefined}
                  className={cn(cell, 'text-muted-foreground', off ? 'bg-transparent' : 'bg-secondary', off && ring && 'ring-1 ring-primary/30')}
                >
                  {dayNumber}
                </CalendarDay>
              );
            }
            const entry = byDate.get(date);
            const look = limitStatus(entry?.status ?? 'no-data');
            const figure = entry && entry.status !== 'no-data' ? percentText(entry.percentage) : undefined;
            return (
              <CalendarDay
                date={date}
                dataStatus={entry?.status ?? 'no-data'}
                status={look.label}
                figure={figure}
                title={entry ? `${entry.periodLabel}: ${percentText(entry.percentage)}` : 'No data'}
                onOpen={entry ? () => onPeriodClick(date) : undefined}
                className={cn(cell, 'font-medium transition-colors', look.cell, look.text, ring && 'ring-2 ring-primary')}
              >
                {dayNumber}
                {look.symbol && (
                  <span aria-hidden="true" className="text-[8px] leading-none">
                    {look.symbol}
                  </span>
                )}
              </CalendarDay>
            );
          }}
        />
      )}
    </MonthPanel>
  );
}
