import { subDays } from 'date-fns';
import { ChevronRight } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { useCommand } from '../../hooks/useCommand';
import { Badge, type BadgeTone } from '../../components/ui/badge';
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card';
import { DatePicker } from '../../components/ui/date-picker';
import { StatTile } from '../../components/ui/stat-tile';
import { SegmentedControl, type SegmentOption } from '../../components/ui/segmented-control';
import { getTodayString, shownText, toDateString } from '../../lib/format';
import type { PomodoroAppUsage, PomodoroInterval, PomodoroSession } from '../../generated/contract';
import { cn } from '../../lib/utils';
import {
  focusAndBreak,
  formatClockTime,
  formatIntervalDuration,
  formatSessionDay,
  formatSessionTotal,
  groupAppUsage,
  MAIN_SUB_APP,
  sessionSeconds,
  totalFocusSeconds,
} from './history';

type StatusFilter = 'all' | 'completed' | 'cancelled' | 'running';

const FILTERS: SegmentOption<StatusFilter>[] = [
  { value: 'all', label: 'All' },
  { value: 'completed', label: 'Completed' },
  { value: 'cancelled', label: 'Cancelled' },
  { value: 'running', label: 'Running' },
];

const INTERVAL_TYPES: Record<string, { label: string; className: string }> = {
  focus: { label: 'Focus', className: 'text-blue-500' },
  short_break: { label: 'Short Break', className: 'text-emerald-500' },
  long_break: { label: 'Long Break', className: 'text-purple-500' },
};

const INTERVAL_STATUS: Record<string, { label: string; tone: BadgeTone }> = {
  completed: { label: 'Completed', tone: 'emerald' },
  skipped: { label: 'Skipped', tone: 'orange' },
};
const RUNNING_TAG = { label: 'Running', tone: 'yellow' } as const;

const SESSION_LOOK: Record<string, { tag: string; tint: string; tone: BadgeTone }> = {
  completed: { tag: 'Completed', tint: 'border-emerald-500/30 bg-emerald-500/5', tone: 'emerald' },
  cancelled: { tag: 'Cancelled', tint: 'border-red-500/30 bg-red-500/5', tone: 'red' },
};
const OTHER_SESSION = { tag: 'In Progress', tint: 'border-yellow-500/30 bg-yellow-500/5', tone: 'yellow' } as const;

export function PomodoroHistoryPage() {
  const navigate = useNavigate();
  return <PomodoroHistoryView onBack={() => navigate(-1)} />;
}

export function PomodoroHistoryView({ onBack }: { onBack: () => void }) {
  const [expandedId, setExpandedId] = useState<number | null>(null);
  const [usage, setUsage] = useState<Map<number, PomodoroAppUsage[]>>(() => new Map());
  const [intervals, setIntervals] = useState<Map<number, PomodoroInterval[]>>(() => new Map());
  const [filter, setFilter] = useState<StatusFilter>('all');
  const [startDate, setStartDate] = useState(() => toDateString(subDays(new Date(), 30)));
  const [endDate, setEndDate] = useState(getTodayString);
  const { data: sessions, loading } = useCommand(
    () => window.tamrix.pomodoro.getSessions(startDate, endDate),
    [startDate, endDate],
    { initial: [] as PomodoroSession[], failure: 'Failed to load sessions:' },
  );

  const toggle = (id: number) => {
    if (expandedId === id) {
      setExpandedId(null);
      return;
    }
    setExpandedId(id);
    const api = window.tamrix.pomodoro;
    if (!usage.has(id)) {
      api.getSessionAppUsage(id).then(
        (list) => setUsage((m) => new Map(m).set(id, list)),
        (error) => console.error('Failed to load session app usage:', error),
      );
    }
    if (!intervals.has(id)) {
      api.getSessionIntervals(id).then(
        (list) => setIntervals((m) => new Map(m).set(id, list)),
        (error) => console.error('Failed to load session intervals:', error),
      );
    }
  };

  const shown = sessions.filter((s) => filter === 'all' || s.status === filter);
  const completed = sessions.filter((s) => s.status === 'completed').length;
  const cancelled = sessions.filter((s) => s.status === 'cancelled').length;

  return (
    <div data-screen="PomodoroHistoryPage" className="flex h-full flex-col">
      <ScreenHeader onBack={onBack} title="Pomodoro History" />

      <div className="flex flex-col gap-4 px-8 pb-8">
        <Card>
          <CardContent className="grid grid-cols-3 gap-4 p-6 text-center">
            <Figure value={String(completed)} label="Completed" className="text-emerald-500" />
            <Figure value={String(cancelled)} label="Cancelled" className="text-red-500" />
            <Figure value={formatSessionTotal(totalFocusSeconds(sessions))} label="Total Focus" />
          </CardContent>
        </Card>

        <Card>
          <CardHeader className="pb-4">
            <CardTitle className="text-base">Filters</CardTitle>
          </CardHeader>
          <CardContent className="grid grid-cols-1 gap-4 md:grid-cols-[1fr_1fr_auto]">
            <label className="flex flex-col gap-1.5">
              <span className="text-xs font-medium text-muted-foreground">Start Date</span>
              <DatePicker value={startDate} onChange={setStartDate} max={endDate} />
            </label>
            <label className="flex flex-col gap-1.5">
              <span className="text-xs font-medium text-muted-foreground">End Date</span>
              <DatePicker value={endDate} onChange={setEndDate} min={startDate} />
            </label>
            <div className="flex flex-col gap-1.5">
              <span className="text-xs font-medium text-muted-foreground">Status</span>
              <SegmentedControl variant="filled" size="lg" value={filter} options={FILTERS} onChange={setFilter} />
            </div>
          </CardContent>
        </Card>

        <Card>
          <CardHeader className="pb-4">
            <CardTitle className="text-base">Sessions ({shown.length})</CardTitle>
          </CardHeader>
          <CardContent className="flex flex-col gap-2">
            {loading ? (
              <p className="py-6 text-center text-sm text-muted-foreground">Loading sessions...</p>
            ) : shown.length === 0 ? (
              <p className="py-6 text-center text-sm text-muted-foreground">No sessions found for the selected filters.</p>
            ) : (
              shown.map((session) => (
                <SessionEntry
                  key={session.id}
                  session={session}
                  expanded={expandedId === session.id}
                  onToggle={() => toggle(session.id)}
                  usage={usage.get(session.id)}
                  intervals={intervals.get(session.id)}
                />
              ))
            )}
          </CardContent>
        </Card>
      </div>
    </div>
  );
}

function Figure({ value, label, className }: { value: string; label: string; className?: string }) {
  return <StatTile look="bare" value={value} label={label} valueClassName={className} />;
}

interface SessionEntryProps {
  session: PomodoroSession;
  expanded: boolean;
  onToggle: () => void;
  usage: PomodoroAppUsage[] | undefined;
  intervals: PomodoroInterval[] | undefined;
}

function SessionEntry({ session, expanded, onToggle, usage, intervals }: SessionEntryProps) {
  const look = SESSION_LOOK[session.status] ?? OTHER_SESSION;
  const { focus, rest } = focusAndBreak(session, intervals);
  const actual = sessionSeconds(session);

  return (
    <div data-session={session.id} className={cn('rounded-lg border', look.tint)}>
      <button type="button" onClick={onToggle} className="flex w-full flex-col gap-1 p-4 text-left">
        <div className="flex w-full items-center gap-3">
          <ChevronRight size={16} className={cn('shrink-0 text-muted-foreground transition-transform', expanded && 'rotate-90')} />
          <Badge shape="tag" size="sm" tone={look.tone}>
            {look.tag}
          </Badge>
          <span className="text-sm">
            {session.completedSessions} sessions · {formatSessionTotal(focus)} focus / {formatSessionTotal(rest)} break
          </span>
          {actual !== null && (
            <span className="ml-auto text-sm font-medium tabular-nums">{formatSessionTotal(actual)} actual</span>
          )}
        </div>
        <span className="pl-7 text-xs text-muted-foreground">
          {formatSessionDay(session.startTime)} at {formatClockTime(session.startTime)}
          {session.endTime !== undefined && ` - ${formatClockTime(session.endTime)}`}
        </span>
      </button>
      {expanded && (
        <div className="grid grid-cols-1 gap-4 border-t px-4 py-4 md:grid-cols-2">
          <IntervalList intervals={intervals} />
          <UsageList usage={usage} />
        </div>
      )}
    </div>
  );
}

function IntervalList({ intervals }: { intervals: PomodoroInterval[] | undefined }) {
  return (
    <div className="flex flex-col gap-2">
      <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Session Intervals</h3>
      {!intervals || intervals.length === 0 ? (
        <p className="text-sm text-muted-foreground">No interval data recorded</p>
      ) : (
        intervals.map((interval) => {
          const type = INTERVAL_TYPES[interval.type] ?? { label: interval.type, className: 'text-muted-foreground' };
          const status = INTERVAL_STATUS[interval.status] ?? RUNNING_TAG;
          return (
            <div key={interval.id} className="flex items-center gap-2 rounded-md bg-background/60 px-3 py-2 text-sm">
              <span className={cn('w-24 font-medium', type.className)}>{type.label}</span>
              <Badge shape="tag" tone={status.tone} className="font-medium">
                {status.label}
              </Badge>
              <span className="text-xs text-muted-foreground">
                {formatClockTime(interval.startTime)}
                {interval.endTime !== undefined && ` - ${formatClockTime(interval.endTime)}`}
              </span>
              <span className="ml-auto tabular-nums">{formatSessionTotal(Math.round(interval.actualMs / 1000))}</span>
            </div>
          );
        })
      )}
    </div>
  );
}

function UsageList({ usage }: { usage: PomodoroAppUsage[] | undefined }) {
  const groups = groupAppUsage(usage ?? []);
  return (
    <div className="flex flex-col gap-2">
      <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Apps Used During Session</h3>
      {groups.length === 0 ? (
        <p className="text-sm text-muted-foreground">No app activity recorded</p>
      ) : (
        groups.map((g) => {
          const showSubs = g.subGroups.length > 1 || (g.subGroups.length === 1 && g.subGroups[0].key !== MAIN_SUB_APP);
          return (
            <div
              key={g.key}
              data-usage={g.key}
              className={cn('rounded-md border px-3 py-2', g.blocked ? 'border-red-500/30 bg-red-500/5' : 'border-emerald-500/30 bg-emerald-500/5')}
            >
              <div className="flex items-center gap-2 text-sm">
                <span className={cn('h-2 w-2 rounded-full', g.blocked ? 'bg-red-500' : 'bg-emerald-500')} />
                <span className="font-medium">{shownText(g.name)}</span>
                <Badge shape="tag" tone={g.blocked ? 'red' : 'emerald'} className="font-medium">
                  {g.blocked ? 'Blocked' : 'Allowed'}
                </Badge>
                <span className="ml-auto tabular-nums">{formatIntervalDuration(Math.round(g.totalMs / 1000) * 1000)}</span>
              </div>
              {showSubs &&
                g.subGroups.map((sub) => (
                  <div key={sub.key} className="mt-1 flex items-center gap-2 pl-4 text-xs text-muted-foreground">
                    <span className="h-1.5 w-1.5 rounded-full bg-muted-foreground/50" />
                    <span>{sub.key === MAIN_SUB_APP ? 'Main app' : shownText(sub.name)}</span>
                    <span className="ml-auto tabular-nums">{formatIntervalDuration(sub.totalMs)}</span>
                  </div>
                ))}
            </div>
          );
        })
      )}
    </div>
  );
}
