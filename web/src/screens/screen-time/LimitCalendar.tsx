import { getTodayString, percentText } from '../../lib/format';
import type { Goal, GoalHistoryEntry } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { isInactiveWeekday } from '../goal-views/month';
import { MonthGrid, MonthPanel, WeekRows } from '../goal-views/MonthPanel';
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
          dimClass="opacity-40"
          day={(date, dayNumber, weekday) => {
            const cell = 'flex h-full w-full flex-col items-center justify-center rounded-md text-xs';
            if (date > today) {
              return (
                <div data-date={date} className={cn(cell, inactive(weekday) ? 'bg-transparent' : 'bg-secondary', 'text-muted-foreground/40')}>
                  {dayNumber}
                </div>
              );
            }
            const ring = date === today;
            if (inactive(weekday)) {
              return (
                <div data-date={date} title="Inactive day" className={cn(cell, 'bg-transparent text-muted-foreground/30', ring && 'ring-1 ring-primary/30')}>
                  {dayNumber}
                </div>
              );
            }
            const entry = byDate.get(date);
            const look = limitStatus(entry?.status ?? 'no-data');
            return (
              <button
                type="button"
                data-date={date}
                data-status={entry?.status ?? 'no-data'}
                disabled={!entry}
                title={entry ? `${entry.periodLabel}: ${percentText(entry.percentage)}` : 'No data'}
                onClick={() => onPeriodClick(date)}
                className={cn(cell, 'font-medium transition-colors disabled:cursor-default', look.cell, look.text, ring && 'ring-2 ring-primary')}
              >
                {dayNumber}
                {look.symbol && <span className="text-[8px] leading-none">{look.symbol}</span>}
              </button>
            );
          }}
        />
      )}
    </MonthPanel>
  );
}
