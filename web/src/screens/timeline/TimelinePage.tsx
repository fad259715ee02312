import { RotateCw } from 'lucide-react';
import { memo, useCallback, useEffect, useMemo, useRef, useState, type ButtonHTMLAttributes } from 'react';
import { useNavigate } from 'react-router';
import { GroupedVirtuoso, type GroupedVirtuosoHandle } from 'react-virtuoso';
import { useCommand } from '../../hooks/useCommand';
import { Button } from '../../components/ui/button';
import { DateRangePicker } from '../../components/ui/date-range-picker';
import type { DateRange } from '../../lib/date-range';
import { formatDuration, getTodayString, shownText, toDateString } from '../../lib/format';
import type { AppSession } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { TrackedAppIcon } from '../shared/TrackedAppIcon';
import { dateLineLabel, firstItemIndexes, groupKey, groupOfItem, groupSessions, headingHour, jumpHour, sessionLines, type TimelineGroup } from './grouping';

export function TimelinePage() {
  const navigate = useNavigate();
  return <TimelineView onBack={() => navigate(-1)} />;
}

type Load = { state: 'loading' } | { state: 'failed'; error: string } | { state: 'ready'; sessions: AppSession[] };

/** The sessions of a range; only the answer for the range asked last is kept. */
function useTimeline(range: DateRange) {
  const timeline = useCommand(
    () => window.tamrix.tracker.getTimeline(range.startDate, range.endDate).then((sessions) => (Array.isArray(sessions) ? sessions : [])),
    [range.startDate, range.endDate],
    { initial: [] as AppSession[], failure: 'Failed to load timeline:' },
  );
  const { data, loading, error, reload } = timeline;
  const load = useMemo<Load>(() => {
    if (loading) return { state: 'loading' };
    if (error !== null) return { state: 'failed', error };
    return { state: 'ready', sessions: data };
  }, [data, loading, error]);
  const retry = useCallback(() => void reload(), [reload]);
  return { load, retry };
}

// One formatter each for the whole list: building one per line costs more than drawing it.
const countFormat = new Intl.NumberFormat();
const timeFormat = new Intl.DateTimeFormat(undefined, { hour: '2-digit', minute: '2-digit' });
const weekdayFormat = new Intl.DateTimeFormat(undefined, { weekday: 'short' });
const counts = (n: number) => countFormat.format(n);

const SessionLine = memo(function SessionLine({ session }: { session: AppSession }) {
  const lines = sessionLines(session);
  const time = timeFormat.format(session.startTime);
  return (
    <div className="flex items-start gap-3 py-1.5 pl-6 pr-3" data-testid="timeline-session">
      <TrackedAppIcon
        bundleId={session.bundleId}
        appName={session.appName}
        className="mt-0.5 h-7 w-7 shrink-0 rounded-md"
        fallbackClassName="mt-0.5 h-7 w-7 shrink-0 rounded-md bg-slate-400 text-xs"
      />
      <div className="min-w-0 flex-1">
        <div className="flex flex-wrap items-baseline gap-x-1.5 text-sm">
          <span className="font-medium">{shownText(session.appName)}</span>
          <span className="text-xs tabular-nums text-muted-foreground">{time}</span>
          {(session.durationMs ?? 0) > 0 && <span className="text-xs text-muted-foreground">· {formatDuration(session.durationMs!)}</span>}
          {session.keystrokeCount > 0 && <span className="text-xs text-muted-foreground">· {counts(session.keystrokeCount)} keys</span>}
          {session.clickCount > 0 && <span className="text-xs text-muted-foreground">· {counts(session.clickCount)} clicks</span>}
        </div>
        {lines.map((line, index) => (
          <div key={index} className={cn('truncate text-xs', index === 0 ? 'text-foreground/80' : 'text-muted-foreground')} title={shownText(line)}>
            {shownText(line)}
          </div>
        ))}
      </div>
    </div>
  );
});

export function TimelineView({ onBack }: { onBack: () => void }) {
  const [range, setRange] = useState<DateRange>(() => {
    const today = getTodayString();
    return { startDate: today, endDate: today, label: 'Today' };
  });
  const { load, retry } = useTimeline(range);
  const sessions = load.state === 'ready' ? load.sessions : null;
  const groups = useMemo(() => groupSessions(sessions ?? []), [sessions]);
  const firstIndexes = useMemo(() => firstItemIndexes(groups), [groups]);
  const groupCounts = useMemo(() => groups.map((g) => g.sessions.length), [groups]);
  const list = useRef<GroupedVirtuosoHandle>(null);

  const [selectedKey, setSelectedKey] = useState<string | null>(null);
  const [expandedDate, setExpandedDate] = useState<string | null>(null);
  const [firstVisibleDate, setFirstVisibleDate] = useState<string | null>(null);

  const today = getTodayString();
  const now = new Date();
  const currentHour = now.getHours();
  const singleDay = range.startDate === range.endDate;

  // A new answer: the strip opens at the first session's date.
  useEffect(() => {
    setSelectedKey(null);
    setFirstVisibleDate(null);
    setExpandedDate(sessions && sessions.length > 0 ? toDateString(new Date(sessions[0].startTime)) : null);
  }, [sessions]);

  const jumpTo = useCallback(
    (date: string, hour: number, align: 'start' | 'center') => {
      const index = groups.findIndex((g) => g.date === date && g.hour === hour);
      if (index < 0) return false;
      list.current?.scrollToIndex({ index: firstIndexes[index], align, behavior: 'smooth' });
      setSelectedKey(groupKey(date, hour));
      return true;
    },
    [groups, firstIndexes],
  );

  // Today: bring the current hour into view when it has sessions.
  useEffect(() => {
    if (!singleDay || range.startDate !== getTodayString() || groups.length === 0) return;
    const hour = new Date().getHours();
    if (!groups.some((g) => g.date === range.startDate && g.hour === hour)) return;
    const timer = setTimeout(() => jumpTo(range.startDate, hour, 'center'), 100);
    return () => clearTimeout(timer);
  }, [groups, singleDay, range.startDate, jumpTo]);

  const jumpToNow = () => {
    const last = groups[groups.length - 1];
    if (!last) return;
    const total = firstIndexes[groups.length - 1] + last.sessions.length;
    list.current?.scrollToIndex({ index: total - 1, align: 'end', behavior: 'smooth' });
    setSelectedKey(groupKey(last.date, last.hour));
    if (!singleDay) setExpandedDate(last.date);
  };

  // Over several days each day's first hour says which day it opens.
  const groupContent = useCallback(
    (index: number) => (
      <GroupHeading
        group={groups[index]}
        today={today}
        currentHour={currentHour}
        opensDay={!singleDay && (index === 0 || groups[index - 1].date !== groups[index].date)}
      />
    ),
    [groups, today, currentHour, singleDay],
  );
  const itemContent = useCallback(
    (index: number, groupIndex: number) => <SessionLine session={groups[groupIndex].sessions[index - firstIndexes[groupIndex]]} />,
    [groups, firstIndexes],
  );
  const rangeChanged = useCallback(
    ({ startIndex }: { startIndex: number }) => setFirstVisibleDate(groupOfItem(groups, startIndex)?.date ?? null),
    [groups],
  );

  const dates = useMemo(() => [...new Set(groups.map((g) => g.date))], [groups]);
  const hoursOf = (date: string) => groups.filter((g) => g.date === date).map((g) => g.hour);
  const stripDate = dates[0] ?? range.startDate;
  const hourButtons = (date: string, small: boolean) =>
    hoursOf(date).map((hour) => (
      <JumpButton
        key={hour}
        small={small}
        selected={selectedKey === groupKey(date, hour)}
        current={date === today && hour === currentHour}
        onClick={() => jumpTo(date, hour, 'start')}
      >
        {jumpHour(hour)}
      </JumpButton>
    ));
  // Until the list reports what it shows, its first day is at the top.
  const dateLine = firstVisibleDate ?? stripDate;

  // The strip follows the list: the day at the top of it is the day opened.
  useEffect(() => {
    if (!singleDay && firstVisibleDate) setExpandedDate(firstVisibleDate);
  }, [singleDay, firstVisibleDate]);
  const strip = useRef<HTMLElement>(null);
  useEffect(() => {
    if (!expandedDate) return;
    strip.current?.querySelector(`[data-date="${expandedDate}"]`)?.scrollIntoView({ block: 'nearest' });
  }, [expandedDate]);

  return (
    <div className="flex h-full flex-col" data-screen="TimelinePage">
      <ScreenHeader look="plain" title="Timeline" onBack={onBack}>
        <DateRangePicker dateRange={range} onDateRangeChange={setRange} />
      </ScreenHeader>

      {load.state === 'loading' && <p className="px-6 text-sm text-muted-foreground">Loading timeline...</p>}
      {load.state === 'failed' && (
        <div className="mx-6 flex items-center gap-3 rounded-lg border border-destructive/40 bg-destructive/10 px-4 py-3" role="alert">
          <div className="min-w-0 flex-1 text-sm">
            <p className="font-medium text-destructive">Failed to load timeline</p>
            <p className="break-words text-muted-foreground" data-testid="timeline-error">
              {load.error}
            </p>
          </div>
          <Button size="sm" variant="outline" onClick={retry} className="gap-1.5">
            <RotateCw size={14} />
            Retry
          </Button>
        </div>
      )}
      {sessions && sessions.length === 0 && <p className="px-6 text-sm text-muted-foreground">No activity recorded</p>}

      {sessions && sessions.length > 0 && (
        <>
          <p className="px-6 pb-2 text-sm font-semibold text-muted-foreground" data-testid="timeline-date">
            {dateLineLabel(dateLine)}
          </p>
          <div className="flex min-h-0 flex-1 gap-3 pl-6 pr-4">
            <div className="min-w-0 flex-1">
              <GroupedVirtuoso
                ref={list}
                className="scrollbar-thin"
                style={{ height: '100%' }}
                groupCounts={groupCounts}
                groupContent={groupContent}
                itemContent={itemContent}
                rangeChanged={rangeChanged}
              />
            </div>
            <nav ref={strip} className="scrollbar-thin flex w-14 shrink-0 flex-col items-center gap-1 overflow-y-auto pb-4" aria-label="Jump to">
              <JumpButton onClick={jumpToNow} className="font-semibold text-primary">
                Now
              </JumpButton>
              {singleDay
                ? hourButtons(stripDate, false)
                : dates.map((date) => (
                    <div key={date} data-date={date} className="flex w-full flex-col items-center gap-0.5">
                      <DateButton
                        date={date}
                        expanded={expandedDate === date}
                        isToday={date === today}
                        onClick={() => {
                          if (expandedDate === date) return setExpandedDate(null);
                          setExpandedDate(date);
                          jumpTo(date, hoursOf(date)[0], 'start');
                        }}
                      />
                      {expandedDate === date && hourButtons(date, true)}
                    </div>
                  ))}
            </nav>
          </div>
        </>
      )}
    </div>
  );
}

// A heading sticks at the top of the list while its hour is there: every one
// is the same single line, or a taller one would cover the next hour's
// heading and its first session.
function GroupHeading({ group, today, currentHour, opensDay }: { group: TimelineGroup; today: string; currentHour: number; opensDay: boolean }) {
  const now = group.date === today && group.hour === currentHour;
  return (
    <div
      className={cn('flex items-center gap-2 border-t bg-background py-1.5 text-xs font-semibold', opensDay ? 'border-border' : 'border-transparent')}
      data-testid="timeline-heading"
    >
      <span className={cn('h-2 w-2 rounded-full', now ? 'bg-primary' : 'bg-muted-foreground/40')} />
      {opensDay && (
        <span className="text-foreground" data-testid="timeline-day">
          {dateLineLabel(group.date)}
        </span>
      )}
      <span className={now ? 'text-primary' : 'text-muted-foreground'}>
        {headingHour(group.hour)}
        {now && ' (now)'}
      </span>
    </div>
  );
}

interface StripButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  /** The hour or day it is now: tinted. */
  current?: boolean;
  /** The hour jumped to or the day opened: filled. */
  chosen?: boolean;
}

/** A button of the jump strip. */
function StripButton({ current, chosen, className, ...props }: StripButtonProps) {
  return (
    <button
      type="button"
      {...props}
      className={cn(
        'w-full rounded-md py-1 text-muted-foreground hover:bg-secondary hover:text-foreground',
        current && 'bg-primary/10 text-primary',
        chosen && 'bg-primary text-primary-foreground hover:bg-primary/90 hover:text-primary-foreground',
        className,
      )}
    />
  );
}

function JumpButton({ selected, small, className, ...props }: Omit<StripButtonProps, 'chosen'> & { selected?: boolean; small?: boolean }) {
  return (
    <StripButton
      {...props}
      chosen={selected}
      aria-pressed={selected}
      className={cn('text-center font-medium', small ? 'text-[10px]' : 'text-[11px]', className)}
    />
  );
}

function DateButton({ date, expanded, isToday, onClick }: { date: string; expanded: boolean; isToday: boolean; onClick: () => void }) {
  const [y, m, d] = date.split('-').map(Number);
  const day = new Date(y, m - 1, d);
  return (
    <StripButton onClick={onClick} aria-expanded={expanded} current={isToday} chosen={expanded} className="flex flex-col items-center">
      <span className="text-[10px] uppercase">{weekdayFormat.format(day)}</span>
      <span className="text-sm font-semibold">{d}</span>
    </StripButton>
  );
}
