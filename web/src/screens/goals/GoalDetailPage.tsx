import { useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { Button } from '../../components/ui/button';
import { useCommand } from '../../hooks/useCommand';
import { formatDayLabel, formatDuration } from '../../lib/format';
import { errorText, logged, settledSwitch, updateGoal } from '../../lib/goal-commands';
import type { Goal, GoalUpdateInput, HabitCalendar, HabitCalendarDay } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { GoalFormDialog } from '../goal-form/GoalFormDialog';
import { DeleteGoalDialog } from '../goal-views/DeleteGoalDialog';
import { DetailHeader, DragStrip } from '../goal-views/DetailHeader';
import type { GoalActions } from '../goal-views/GoalRow';
import { Loading } from '../goal-views/Loading';
import { PeriodDialog } from '../goal-views/PeriodDialog';
import { StreakStats, type StreakTexts } from '../goal-views/StatTiles';
import { usePeriodDetail } from '../goal-views/usePeriodDetail';
import { GoalCalendar } from './GoalCalendar';
import { habitStatus } from './habit-status';
import { useFormApps } from '../goal-form/useFormApps';
import { useTodayApps } from './useTodayApps';

const loadCalendar = (id: number, month: string) => window.tamrix.habits.getCalendar(id, month);
const calendarDays = (calendar: HabitCalendar) => calendar.days;
const GOAL_STREAKS: StreakTexts = {
  successCaption: 'Success',
  successTooltip: 'Percentage of days goal was achieved',
  run: (n) => `${n} consecutive days goal achieved`,
  failCaption: 'Missed',
  failTooltip: (n) => `${n} times goal was missed`,
};
const WITH_REST_BUTTON = new Set(['met', 'missed', 'in-progress', 'rest', 'no-data']);

/** One goal: its statistics, its month, and each day with its rest-day switch. */
export function GoalDetailPage() {
  const { goalId } = useParams();
  const navigate = useNavigate();
  const apps = useFormApps(useTodayApps());
  const [editing, setEditing] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const id = Number.parseInt(goalId ?? '', 10);
  const {
    data: goal,
    loading,
    reload: load,
  } = useCommand<Goal | null>(() => window.tamrix.goals.get(id), [id], { failure: 'Failed to load goal:', clearOnFailure: true });

  if (loading) {
    return (
      <div data-screen="GoalDetailPage" data-loading="" className="flex h-full flex-col">
        <DragStrip />
        <Loading className="flex-1" />
      </div>
    );
  }
  if (!goal) {
    return (
      <div data-screen="GoalDetailPage" className="flex h-full flex-col">
        <DragStrip />
        <div className="flex flex-1 flex-col items-center justify-center gap-3 text-center">
          <div className="text-5xl">🤔</div>
          <p className="font-medium">Goal not found</p>
          <button type="button" className="text-sm text-primary hover:underline" onClick={() => navigate('/goals')}>
            Go back to goals
          </button>
        </div>
      </div>
    );
  }

  const update = async (record: GoalUpdateInput, failure: string) => {
    await logged(updateGoal(goal.id, record), failure);
    void load();
  };

  return (
    <>
      <GoalDetailView
        goal={goal}
        onBack={() => navigate('/goals')}
        onToggle={() => void settledSwitch(update({ enabled: !goal.enabled }, 'Failed to toggle goal:'))}
        onEdit={() => setEditing(true)}
        onDelete={() => setConfirming(true)}
      />
      <GoalFormDialog
        open={editing}
        onOpenChange={setEditing}
        goal={goal}
        apps={apps}
        defaultType="minimum"
        onSave={() => Promise.resolve()}
        onUpdate={(_, record) => update(record, 'Failed to update goal:')}
      />
      <DeleteGoalDialog
        open={confirming}
        onOpenChange={setConfirming}
        title="Delete Goal"
        name={goal.name}
        extra="This will also delete all rest days and history."
        onConfirm={async () => {
          await logged(window.tamrix.goals.delete(goal.id), 'Failed to delete goal:');
          navigate('/goals');
        }}
      />
    </>
  );
}

interface GoalDetailViewProps extends GoalActions {
  goal: Goal;
  onBack: () => void;
}

export function GoalDetailView({ goal, ...actions }: GoalDetailViewProps) {
  const detail = usePeriodDetail({
    goalId: goal.id,
    period: goal.period,
    loadMonth: loadCalendar,
    entriesOf: calendarDays,
    monthFailure: 'Failed to load calendar:',
    sessionsFailure: 'Failed to load sessions:',
  });
  const stats = detail.record?.stats;
  const subline = [goal.targetDisplayName, goal.subTargetDisplayName, `${formatDuration(goal.limitMs)} ${goal.period}`]
    .filter(Boolean)
    .join(' • ');

  return (
    <div data-screen="GoalDetailPage" className="flex h-full flex-col">
      <DetailHeader
        name={goal.name}
        subline={subline}
        enabled={goal.enabled}
        switchTitle={goal.enabled ? 'Disable goal' : 'Enable goal'}
        editTitle="Edit goal"
        deleteTitle="Delete goal"
        tinted
        {...actions}
      />
      <div className="flex flex-col gap-6 px-8 pb-8">
        {detail.loading ? (
          <Loading />
        ) : (
          detail.record && (
            <div className="flex animate-in flex-col gap-6">
              {stats && (
                <StreakStats stats={stats} failCount={stats.missedCount} texts={GOAL_STREAKS} />
              )}
              <GoalCalendar
                month={detail.month}
                days={detail.record.days}
                period={goal.period}
                activeDays={goal.activeDays}
                onPeriodClick={(date) => void detail.open(date)}
                onMonthChange={detail.setMonth}
              />
            </div>
          )
        )}
      </div>
      <GoalDayDialog goal={goal} detail={detail} />
    </div>
  );
}

function GoalDayDialog({ goal, detail }: { goal: Goal; detail: ReturnType<typeof usePeriodDetail<HabitCalendar, HabitCalendarDay>> }) {
  const [failure, setFailure] = useState<string | null>(null);
  const [busy, setBusy] = useState(false);
  const entry = detail.entry;
  const date = detail.openDate;
  const weekly = goal.period === 'weekly';
  const look = entry ? habitStatus(entry.status) : null;
  const reached = (entry?.percentage ?? 0) >= 100;

  useEffect(() => setFailure(null), [date]);

  const toggleRest = async () => {
    if (!date || !entry) return;
    setBusy(true);
    setFailure(null);
    try {
      const habits = window.tamrix.habits;
      await (entry.status === 'rest' ? habits.removeRestDay(goal.id, date) : habits.addRestDay(goal.id, date));
      await detail.reload();
      detail.close();
    } catch (error) {
      console.error('Failed to toggle rest day:', error);
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  const rest = entry?.status === 'rest';
  const footer =
    entry && !weekly && WITH_REST_BUTTON.has(entry.status) ? (
      <div className="flex flex-col gap-2 border-t pt-4">
        <Button variant={rest ? 'outline' : 'secondary'} className="w-full" disabled={busy} onClick={() => void toggleRest()}>
          {rest ? 'Remove Rest Day' : 'Mark as Rest Day'}
        </Button>
        <p className="text-center text-xs text-muted-foreground">
          {rest ? "This day is marked as rest and doesn't affect your streak" : "Rest days don't break your streak"}
        </p>
        {failure && (
          <p role="alert" className="text-center text-sm text-destructive">
            {failure}
          </p>
        )}
      </div>
    ) : null;

  return (
    <PeriodDialog
      open={date !== null}
      onClose={detail.close}
      title={entry ? entry.periodLabel || formatDayLabel(entry.date) : null}
      status={look && { label: look.label, className: look.colour }}
      loading={detail.sessionsLoading}
      figures={
        entry && {
          heading: 'Progress',
          percentage: entry.percentage,
          percentClass: cn(reached && 'text-success'),
          barClass: reached ? 'bg-success' : 'bg-primary',
          left: formatDuration(entry.usageMs),
          right: `Target: ${formatDuration(entry.targetMs)}`,
        }
      }
      sessions={detail.sessions}
      emptyLine={entry && (entry.status === 'rest' || entry.status === 'inactive') ? null : `No sessions recorded for this ${weekly ? 'period' : 'day'}`}
      footer={footer}
    />
  );
}
