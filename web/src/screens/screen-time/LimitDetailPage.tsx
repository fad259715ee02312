import { useEffect, useState } from 'react';
import { useNavigate, useParams } from 'react-router';
import { Badge } from '../../components/ui/badge';
import { useAppContext } from '../../context/AppContext';
import { formatDuration } from '../../lib/format';
import { settledSwitch } from '../../lib/goal-commands';
import { cn } from '../../lib/utils';
import type { Goal, GoalHistory, GoalUpdateInput } from '../../generated/contract';
import { GoalFormDialog } from '../goal-form/GoalFormDialog';
import { DeleteGoalDialog } from '../goal-views/DeleteGoalDialog';
import { DetailHeader, DragStrip } from '../goal-views/DetailHeader';
import { Loading } from '../goal-views/Loading';
import { PeriodDialog } from '../goal-views/PeriodDialog';
import { StreakStats, type StreakTexts } from '../goal-views/StatTiles';
import { usePeriodDetail } from '../goal-views/usePeriodDetail';
import { LimitCalendar } from './LimitCalendar';
import { limitPercentClass, limitStatus } from './limit-status';
import { useFormApps } from '../goal-form/useFormApps';
import type { FormApp } from '../goal-form/GoalFormDialog';

const NO_APPS: FormApp[] = [];

const loadHistory = (id: number, month: string) => window.tamrix.goals.getHistory(id, month);
const historyEntries = (history: GoalHistory) => history.entries;
const LIMIT_STREAKS: StreakTexts = {
  successCaption: 'Under Limit',
  successTooltip: 'Percentage of days under limit',
  run: (n) => `${n} consecutive days under limit`,
  failCaption: 'Over Limit',
  failTooltip: (n) => `${n} times limit was exceeded`,
};

/** One usage limit: its statistics, its month and the usage of each day or week. */
export function LimitDetailPage() {
  const { goalId } = useParams();
  const navigate = useNavigate();
  const { goalsProgress, loadGoalsProgress, todaySummary, handleUpdateGoal, handleDeleteGoal } = useAppContext();
  const formApps = useFormApps(todaySummary?.apps ?? NO_APPS);
  const [goal, setGoal] = useState<Goal | null>(null);
  const [editing, setEditing] = useState(false);
  const [looked, setLooked] = useState(false);

  useEffect(() => {
    void loadGoalsProgress().finally(() => setLooked(true));
  }, [loadGoalsProgress]);

  useEffect(() => {
    if (goalsProgress.length === 0) return;
    const id = Number.parseInt(goalId ?? '', 10);
    const found = goalsProgress.find((p) => p.goal.id === id)?.goal;
    if (found) setGoal(found);
  }, [goalsProgress, goalId]);

  if (!goal || goal.id !== Number.parseInt(goalId ?? '', 10)) {
    return (
      <div data-screen="LimitDetailPage" className="flex h-full flex-col">
        <DragStrip />
        {looked && !goalsProgress.some((p) => String(p.goal.id) === goalId) ? (
          <div className="flex flex-1 flex-col items-center justify-center gap-3 text-center">
            <p className="font-medium">Limit not found</p>
            <button type="button" className="text-sm text-primary hover:underline" onClick={() => navigate('/screen-time')}>
              Go back to Screen Time
            </button>
          </div>
        ) : (
          <Loading text="Loading goal..." className="flex-1" />
        )}
      </div>
    );
  }

  const update = (record: GoalUpdateInput) => {
    const saving = handleUpdateGoal(goal.id, record);
    void loadGoalsProgress();
    return saving;
  };

  return (
    <>
      <LimitDetailView
        key={goal.id}
        goal={goal}
        onBack={() => navigate(-1)}
        onUpdate={(record) => settledSwitch(update(record))}
        onDelete={async () => {
          await handleDeleteGoal(goal.id);
          navigate('/screen-time');
        }}
        onEdit={() => setEditing(true)}
      />
      <GoalFormDialog
        open={editing}
        onOpenChange={setEditing}
        goal={goal}
        apps={formApps}
        onSave={() => Promise.resolve()}
        onUpdate={(_, record) => update(record)}
      />
    </>
  );
}

interface LimitDetailViewProps {
  goal: Goal;
  onBack: () => void;
  onUpdate: (record: GoalUpdateInput) => Promise<void>;
  onDelete: () => Promise<void>;
  onEdit: () => void;
}

export function LimitDetailView({ goal, onBack, onUpdate, onDelete, onEdit }: LimitDetailViewProps) {
  const [confirming, setConfirming] = useState(false);
  const detail = usePeriodDetail({
    goalId: goal.id,
    period: goal.period,
    loadMonth: loadHistory,
    entriesOf: historyEntries,
    monthFailure: 'Failed to load goal history:',
    sessionsFailure: 'Failed to load goal sessions:',
  });
  const summary = detail.record?.summary;
  const entries = detail.record?.entries ?? [];
  const weekly = goal.period === 'weekly';
  const target = goal.subTargetDisplayName ? `${goal.targetDisplayName} → ${goal.subTargetDisplayName}` : goal.targetDisplayName;
  const entry = detail.entry;

  return (
    <div data-screen="LimitDetailPage" className="flex h-full flex-col">
      <DetailHeader
        name={goal.name}
        pill={<Badge size="sm" tone="none" className="bg-orange-500/10 text-orange-600">Limit</Badge>}
        subline={`${target} • Limit: ${formatDuration(goal.limitMs)} ${goal.period}`}
        enabled={goal.enabled}
        editTitle="Edit limit"
        deleteTitle="Delete limit"
        onBack={onBack}
        onToggle={() => void onUpdate({ enabled: !goal.enabled })}
        onEdit={onEdit}
        onDelete={() => setConfirming(true)}
      />
      <div className="flex flex-col gap-6 px-8 pb-8">
        {detail.loading ? (
          <Loading />
        ) : (
          <>
            {summary && (
              <StreakStats stats={summary} failCount={summary.exceededCount} texts={LIMIT_STREAKS} />
            )}
            <LimitCalendar
              month={detail.month}
              entries={entries}
              period={goal.period}
              activeDays={goal.activeDays}
              onPeriodClick={(date) => void detail.open(date)}
              onMonthChange={detail.setMonth}
            />
            {summary && (
              <div className="rounded-xl border bg-card p-4" data-testid="month-summary">
                <h2 className="mb-3 text-sm font-semibold">Summary</h2>
                <div className="grid grid-cols-4 gap-3 text-center">
                  {(
                    [
                      [summary.metCount, 'Under', 'text-emerald-500'],
                      [summary.exceededCount, 'Over', 'text-destructive'],
                      [summary.noDataCount, 'No Data', 'text-muted-foreground'],
                      [summary.totalPeriods, 'Total Days', ''],
                    ] as const
                  ).map(([value, label, colour]) => (
                    <div key={label}>
                      <div className={cn('text-xl font-bold', colour)}>{value}</div>
                      <div className="text-xs text-muted-foreground">{label}</div>
                    </div>
                  ))}
                </div>
              </div>
            )}
          </>
        )}
      </div>

      <PeriodDialog
        open={detail.openDate !== null}
        onClose={detail.close}
        title={entry?.periodLabel ?? null}
        status={entry ? { label: limitStatus(entry.status).label, className: limitStatus(entry.status).colour } : null}
        loading={detail.sessionsLoading}
        figures={
          entry && {
            heading: 'Usage',
            percentage: entry.percentage,
            percentClass: limitPercentClass(entry.status),
            barClass: limitStatus(entry.status).bar,
            left: `${formatDuration(entry.usageMs)} used`,
            right: `Limit: ${formatDuration(entry.limitMs)}`,
          }
        }
        sessions={detail.sessions}
        emptyLine={entry && entry.usageMs === 0 ? `No sessions recorded for this ${weekly ? 'period' : 'day'}` : null}
        narrowNames
      />

      <DeleteGoalDialog open={confirming} onOpenChange={setConfirming} title="Delete Limit" name={goal.name} onConfirm={onDelete} />
    </div>
  );
}
