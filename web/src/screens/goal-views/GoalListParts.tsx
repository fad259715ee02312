import { Target } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import type { Goal, GoalCreateInput, GoalUpdateInput } from '../../generated/contract';
import type { GoalType } from '../../lib/vocabulary';
import { GoalFormDialog, type FormApp } from '../goal-form/GoalFormDialog';
import { DeleteGoalDialog } from './DeleteGoalDialog';

/** "Show inactive (2)" / "Hide inactive (2)". */
export function InactiveToggle({ shown, count, onToggle }: { shown: boolean; count: number; onToggle: () => void }) {
  return (
    <button type="button" onClick={onToggle} className="text-xs text-muted-foreground hover:text-foreground hover:underline">
      {shown ? 'Hide' : 'Show'} inactive ({count})
    </button>
  );
}

/** An empty list's title (under a 48-pixel target when it has a line), with what else it offers. */
export function EmptyList({ title, line, children }: { title: string; line?: string; children?: ReactNode }) {
  return (
    <div className="flex flex-col items-center justify-center gap-2 py-16 text-center" data-testid="empty-list">
      {line && <Target size={48} className="mb-2 text-muted-foreground/40" />}
      <p className="font-medium">{title}</p>
      {line && <p className="text-sm text-muted-foreground">{line}</p>}
      {children}
    </div>
  );
}

/** The form and the delete confirmation a goal list keeps mounted. */
export function useGoalListDialogs() {
  const [form, setForm] = useState<{ open: boolean; goal: Goal | null }>({ open: false, goal: null });
  const [doomed, setDoomed] = useState<{ open: boolean; goal: Goal | null }>({ open: false, goal: null });
  return {
    form,
    doomed,
    create: () => setForm({ open: true, goal: null }),
    edit: (goal: Goal) => setForm({ open: true, goal }),
    setFormOpen: (open: boolean) => setForm((f) => ({ ...f, open })),
    askDelete: (goal: Goal) => setDoomed({ open: true, goal }),
    setDeleteOpen: (open: boolean) => setDoomed((d) => ({ ...d, open })),
  };
}

/** The row that takes the place of a deleted one: the next, else the one before, else the list's add button. */
function rowAfter(goalId: number): HTMLElement | null {
  const row = document.querySelector(`[data-goal="${goalId}"]`);
  const neighbour = row?.nextElementSibling ?? row?.previousElementSibling;
  return neighbour?.querySelector<HTMLElement>('[data-row-action]') ?? document.querySelector<HTMLElement>('[data-add-goal]');
}

interface GoalListDialogsProps {
  dialogs: ReturnType<typeof useGoalListDialogs>;
  apps: FormApp[];
  defaultType: GoalType;
  onSave: (record: GoalCreateInput) => Promise<unknown>;
  onUpdate: (id: number, record: GoalUpdateInput) => Promise<unknown>;
  onDelete: (id: number) => Promise<unknown>;
}

export function GoalListDialogs({ dialogs, apps, defaultType, onSave, onUpdate, onDelete }: GoalListDialogsProps) {
  const doomed = dialogs.doomed.goal;
  return (
    <>
      <GoalFormDialog
        open={dialogs.form.open}
        onOpenChange={dialogs.setFormOpen}
        goal={dialogs.form.goal}
        apps={apps}
        defaultType={defaultType}
        onSave={onSave}
        onUpdate={onUpdate}
      />
      <DeleteGoalDialog
        open={dialogs.doomed.open}
        onOpenChange={dialogs.setDeleteOpen}
        title="Delete Goal"
        name={doomed?.name ?? ''}
        onConfirm={() => (doomed ? onDelete(doomed.id) : Promise.resolve())}
        afterDelete={() => doomed && rowAfter(doomed.id)}
      />
    </>
  );
}
