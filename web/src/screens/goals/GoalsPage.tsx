import { Flame } from 'lucide-react';
import { useState } from 'react';
import { useNavigate } from 'react-router';
import { Button } from '../../components/ui/button';
import { useCommand } from '../../hooks/useCommand';
import { createGoal, logged, settledSwitch, updateGoal } from '../../lib/goal-commands';
import type { GoalCreateInput, GoalUpdateInput, HabitWithProgress } from '../../generated/contract';
import type { FormApp } from '../goal-form/GoalFormDialog';
import { EmptyList, GoalListDialogs, InactiveToggle, useGoalListDialogs } from '../goal-views/GoalListParts';
import { useFormApps } from '../goal-form/useFormApps';
import { useTodayApps } from './useTodayApps';
import { GoalCard } from './GoalCard';

/** The minimum-time goals (habits) with their streaks and this week. */
export function GoalsPage() {
  const navigate = useNavigate();
  const apps = useFormApps(useTodayApps());
  const {
    data: list,
    loading,
    reload: load,
  } = useCommand(() => window.tamrix.habits.getAll(), [], { initial: [] as HabitWithProgress[], failure: 'Failed to load goals:' });

  // A reload rebuilds the view: its dialogs close and inactive goals hide again.
  if (loading) return <div data-screen="GoalsPage" data-loading="" className="h-full" />;

  return (
    <GoalsView
      list={list}
      apps={apps}
      onOpen={(id) => navigate(`/goals/${id}`)}
      onSave={async (record) => {
        await logged(createGoal({ ...record, type: 'minimum' }), 'Failed to create goal:');
        void load();
      }}
      onUpdate={async (id, record) => {
        await logged(updateGoal(id, record), 'Failed to update goal:');
        void load();
      }}
      onDelete={async (id) => {
        await logged(window.tamrix.goals.delete(id), 'Failed to delete goal:');
        void load();
      }}
    />
  );
}

interface GoalsViewProps {
  list: HabitWithProgress[];
  apps: FormApp[];
  onOpen: (id: number) => void;
  onSave: (record: GoalCreateInput) => Promise<void>;
  onUpdate: (id: number, record: GoalUpdateInput) => Promise<void>;
  onDelete: (id: number) => Promise<void>;
}

export function GoalsView({ list, apps, onOpen, onSave, onUpdate, onDelete }: GoalsViewProps) {
  const dialogs = useGoalListDialogs();
  const [showInactive, setShowInactive] = useState(false);
  const bestStreak = Math.max(0, ...list.map((e) => e.currentStreak));
  const disabled = list.filter((e) => !e.goal.enabled).length;
  const shown = showInactive ? list : list.filter((e) => e.goal.enabled);

  let body;
  if (list.length === 0) {
    body = (
      <EmptyList title="No goals yet" line="Create your first goal to start building consistency">
        <Button size="sm" className="mt-3" onClick={dialogs.create}>
          Create Your First Goal
        </Button>
      </EmptyList>
    );
  } else if (shown.length === 0) {
    body = (
      <EmptyList title="No active goals">
        <button type="button" className="text-sm text-primary hover:underline" onClick={() => setShowInactive(true)}>
          Show {disabled} inactive
        </button>
      </EmptyList>
    );
  } else {
    body = (
      <div className="flex flex-col gap-1" data-testid="goal-list">
        {shown.map((entry) => (
          <GoalCard
            key={entry.goal.id}
            entry={entry}
            onClick={() => onOpen(entry.goal.id)}
            onToggle={() => void settledSwitch(onUpdate(entry.goal.id, { enabled: !entry.goal.enabled }))}
            onEdit={() => dialogs.edit(entry.goal)}
            onDelete={() => dialogs.askDelete(entry.goal)}
          />
        ))}
      </div>
    );
  }

  return (
    <div data-screen="GoalsPage" className="flex h-full flex-col px-8 pb-8 pt-4">
      <div className="mb-6 flex items-center justify-between gap-4">
        <div className="flex items-baseline gap-3">
          <h1 className="text-xl font-bold">Goals</h1>
          {bestStreak > 0 && (
            <span className="flex items-center gap-1 text-sm" data-testid="best-streak">
              <Flame size={14} className="self-center text-orange-500" />
              <span className="font-semibold text-orange-500">{bestStreak}</span>
              <span className="text-muted-foreground">best active streak</span>
            </span>
          )}
          {disabled > 0 && <InactiveToggle shown={showInactive} count={disabled} onToggle={() => setShowInactive(!showInactive)} />}
        </div>
        <Button size="sm" onClick={dialogs.create} data-add-goal="">
          + Add Goal
        </Button>
      </div>
      {body}
      <GoalListDialogs dialogs={dialogs} apps={apps} defaultType="minimum" onSave={onSave} onUpdate={onUpdate} onDelete={onDelete} />
    </div>
  );
}
