import { useCallback, useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { Button } from '../../components/ui/button';
import { useCommand } from '../../hooks/useCommand';
import { useAppContext } from '../../context/AppContext';
import { settledSwitch } from '../../lib/goal-commands';
import type { Goal, GoalCreateInput, GoalUpdateInput, GoalWithWeekProgress } from '../../generated/contract';
import type { FormApp } from '../goal-form/GoalFormDialog';
import { EmptyList, GoalListDialogs, InactiveToggle, useGoalListDialogs } from '../goal-views/GoalListParts';
import { LimitCard } from './LimitCard';
import { useFormApps } from '../goal-form/useFormApps';

const NO_APPS: FormApp[] = [];

/** The usage limits with this week's progress. */
export function ScreenTimePage() {
  const { todaySummary, loadTodaySummary, handleSaveGoal, handleUpdateGoal, handleDeleteGoal } = useAppContext();
  const formApps = useFormApps(todaySummary?.apps ?? NO_APPS);
  const navigate = useNavigate();
  const [showInactive, setShowInactive] = useState(false);
  const limits = useCommand(
    () => window.tamrix.goals.getAllWithWeekProgress('limit', showInactive ? undefined : true),
    [showInactive],
    { initial: [] as GoalWithWeekProgress[], failure: 'Failed to load limits with week progress:' },
  );
  const inactive = useCommand(
    () => window.tamrix.goals.getAllWithWeekProgress('limit', false).then((answer) => answer.length),
    [showInactive],
    { initial: 0, failure: 'Failed to load inactive count:' },
  );
  const list = limits.data;
  const inactiveCount = inactive.data;
  const { reload: reloadLimits } = limits;
  const { reload: reloadInactive } = inactive;
  const reload = useCallback(() => {
    void reloadLimits();
    void reloadInactive();
  }, [reloadLimits, reloadInactive]);

  // Today's applications come along each time the list is asked for.
  useEffect(() => {
    void loadTodaySummary();
  }, [showInactive, loadTodaySummary]);

  // The handlers log a failure and pass it on (the form shows it); the list reloads either way.
  const afterwards = useCallback(
    async (change: Promise<void>) => {
      try {
        await change;
      } finally {
        reload();
      }
    },
    [reload],
  );

  return (
    <ScreenTimeView
      list={list}
      inactiveCount={inactiveCount}
      showInactive={showInactive}
      setShowInactive={setShowInactive}
      apps={formApps}
      onSave={(record) => afterwards(handleSaveGoal(record))}
      onUpdate={(id, record) => afterwards(handleUpdateGoal(id, record))}
      onDelete={(id) => afterwards(handleDeleteGoal(id))}
      onOpen={(goal) => navigate(`/screen-time/${goal.id}`)}
    />
  );
}

interface ScreenTimeViewProps {
  list: GoalWithWeekProgress[];
  inactiveCount: number;
  showInactive: boolean;
  setShowInactive: (shown: boolean) => void;
  apps: FormApp[];
  onSave: (record: GoalCreateInput) => Promise<void>;
  onUpdate: (id: number, record: GoalUpdateInput) => Promise<void>;
  onDelete: (id: number) => Promise<void>;
  onOpen: (goal: Goal) => void;
}

export function ScreenTimeView({ list, inactiveCount, showInactive, setShowInactive, apps, onSave, onUpdate, onDelete, onOpen }: ScreenTimeViewProps) {
  const dialogs = useGoalListDialogs();
  const toggle = (goal: Goal) => settledSwitch(onUpdate(goal.id, { enabled: !goal.enabled }));

  return (
    <div data-screen="ScreenTimePage" className="flex h-full flex-col px-8 pb-8 pt-4">
      <div className="mb-6 flex items-center justify-between gap-4">
        <div className="flex items-baseline gap-3">
          <h1 className="text-xl font-bold">Screen Time</h1>
          {inactiveCount > 0 && <InactiveToggle shown={showInactive} count={inactiveCount} onToggle={() => setShowInactive(!showInactive)} />}
        </div>
        <Button size="sm" onClick={dialogs.create} data-add-goal="">
          + Add Screen Time
        </Button>
      </div>

      {list.length === 0 ? (
        inactiveCount > 0 ? (
          <EmptyList title="No active screen time limits">
            <button type="button" className="text-sm text-primary hover:underline" onClick={() => setShowInactive(true)}>
              Show {inactiveCount} inactive
            </button>
          </EmptyList>
        ) : (
          <EmptyList title="No screen time limits yet" line="Create your first screen time limit" />
        )
      ) : (
        <div className="flex flex-col gap-1" data-testid="goal-list">
          {list.map((entry) => (
            <LimitCard
              key={entry.goal.id}
              entry={entry}
              onClick={() => onOpen(entry.goal)}
              onToggle={() => void toggle(entry.goal)}
              onEdit={() => dialogs.edit(entry.goal)}
              onDelete={() => dialogs.askDelete(entry.goal)}
            />
          ))}
        </div>
      )}

      <GoalListDialogs dialogs={dialogs} apps={apps} defaultType="limit" onSave={onSave} onUpdate={onUpdate} onDelete={onDelete} />
    </div>
  );
}
