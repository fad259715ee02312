import { Fragment, useEffect, useRef, useState, type ReactNode } from 'react';
import { Button } from '../../components/ui/button';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import { SegmentedControl } from '../../components/ui/segmented-control';
import { Input } from '../../components/ui/input';
import { Select } from '../../components/ui/select';
import { Switch } from '../../components/ui/switch';
import { DAY_LETTERS, DAY_NAMES } from '../../components/ui/week-status-dots';
import { CATEGORIES } from '../../lib/categories';
import { formatDuration } from '../../lib/format';
import { errorText } from '../../lib/goal-commands';
import type { AppSummary, Goal, GoalCreateInput, GoalUpdateInput } from '../../generated/contract';
import type { GoalType } from '../../lib/vocabulary';
import { cn } from '../../lib/utils';
import {
  activeDaysSummary,
  createRecord,
  generatedName,
  initialFormState,
  limitMinutes,
  limitSeconds,
  planSave,
  toggleDay,
  updateRecord,
  withMinutes,
  withSeconds,
  type GoalFormState,
  type GoalFormValues,
} from './goal-form';
import { SubTargetSelect } from './SubTargetSelect';

export type FormApp = Pick<AppSummary, 'bundleId' | 'appName' | 'isBrowser' | 'isIde'>;

interface GoalFormDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  goal?: Goal | null;
  apps: FormApp[];
  /** Resolves once the core stored the goal; a rejection keeps the dialog open with its text. */
  onSave: (record: GoalCreateInput) => Promise<unknown>;
  onUpdate: (id: number, record: GoalUpdateInput) => Promise<unknown>;
  defaultType?: GoalType;
}

// The limit is typed as minutes and seconds.
const LIMIT_PARTS = [
  { label: 'Minutes', unit: 'min', width: 'w-20', max: undefined, read: limitMinutes, write: withMinutes },
  { label: 'Seconds', unit: 'sec', width: 'w-16', max: 59, read: limitSeconds, write: withSeconds },
];

function Field({ label, children, hint }: { label: ReactNode; children: ReactNode; hint?: string }) {
  return (
    <div className="flex flex-col gap-1.5">
      <span className="text-sm font-medium">{label}</span>
      {hint && <span className="-mt-1 text-xs text-muted-foreground">{hint}</span>}
      {children}
    </div>
  );
}

function Toggle<T extends string>({ value, options, onChange }: { value: T; options: Array<[T, string]>; onChange: (v: T) => void }) {
  return (
    <SegmentedControl
      variant="filled"
      value={value}
      options={options.map(([option, label]) => ({ value: option, label }))}
      onChange={onChange}
      className="grid grid-cols-2 gap-2"
    />
  );
}

function ReadOnly({ children }: { children: ReactNode }) {
  return <div className="rounded-md border bg-secondary/50 px-3 py-2 text-sm">{children}</div>;
}

/** Creates and edits usage limits ("Screen Time") and minimum-time goals ("Goal"). */
export function GoalFormDialog({ open, onOpenChange, goal = null, apps, onSave, onUpdate, defaultType = 'limit' }: GoalFormDialogProps) {
  const [state, setState] = useState<GoalFormState>(() => initialFormState(goal, defaultType));
  const [saving, setSaving] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);

  // Every opening starts afresh; so does another goal, or a change of it, while open.
  // A reload that brings the same goal back keeps what the user typed.
  const goalVersion = goal ? `${goal.id}@${goal.updatedAt}` : null;
  const goalRef = useRef(goal);
  goalRef.current = goal;
  useEffect(() => {
    if (!open) return;
    setState(initialFormState(goalRef.current, defaultType));
    setSaving(false);
    setFailure(null);
  }, [open, goalVersion, defaultType]);

  const { form, subTarget } = state;
  const editing = goal !== null;
  const minimum = (editing ? goal.type : defaultType) === 'minimum';
  const setForm = (change: Partial<GoalFormValues>) => setState((s) => ({ ...s, form: { ...s.form, ...change } }));

  const chosenApp = form.targetType === 'app' && form.targetValue ? apps.find((a) => a.bundleId === form.targetValue) : undefined;
  const offersSubTarget = !!chosenApp && (chosenApp.isBrowser || chosenApp.isIde);
  const targetOptions =
    form.targetType === 'app'
      ? apps.map((a) => ({ value: a.bundleId, label: a.appName }))
      : CATEGORIES.map((name) => ({ value: name, label: name }));

  const chooseTarget = (value: string) => {
    const label = targetOptions.find((o) => o.value === value)?.label ?? value;
    setState((s) => ({ ...s, form: { ...s.form, targetValue: value, targetDisplayName: label }, subTarget: '' }));
  };

  const save = async () => {
    const plan = planSave(state);
    if (plan.kind === 'stop') return;
    if (plan.kind === 'invalid') {
      window.alert(plan.message);
      return;
    }
    setSaving(true);
    setFailure(null);
    try {
      if (editing) await onUpdate(goal.id, updateRecord(state, plan));
      else await onSave(createRecord(state, plan));
      onOpenChange(false);
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setSaving(false);
    }
  };

  const title = editing ? (minimum ? 'Edit Goal' : 'Edit Screen Time') : minimum ? 'Create Goal' : 'Create Screen Time';
  const description = editing
    ? 'Update your settings below.'
    : minimum
      ? 'Set a daily time goal.'
      : 'Set a time limit for an app or category.';

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="scrollbar-thin max-h-[85vh] max-w-md overflow-y-auto" data-testid="goal-form">
        <DialogHeader>
          <DialogTitle>{title}</DialogTitle>
          <DialogDescription>{description}</DialogDescription>
        </DialogHeader>

        <div className="flex flex-col gap-4">
          <label className="flex flex-col gap-1.5">
            <span className="text-sm font-medium">
              Name <span className="font-normal text-muted-foreground">(optional)</span>
            </span>
            <Input
              value={form.name}
              placeholder={generatedName(form, subTarget)}
              onChange={(e) => setForm({ name: e.target.value })}
            />
          </label>

          {editing && (
            <Field label="Type">
              <ReadOnly>{form.type === 'limit' ? 'Screen Time (max time)' : 'Goal (min time)'}</ReadOnly>
            </Field>
          )}

          <Field label="Target">
            {editing ? (
              <ReadOnly>{goal.targetDisplayName}</ReadOnly>
            ) : (
              <>
                <Toggle
                  value={form.targetType}
                  options={[
                    ['app', 'App'],
                    ['category', 'Category'],
                  ]}
                  onChange={(targetType) => setForm({ targetType, targetValue: '', targetDisplayName: '' })}
                />
                <Select aria-label="Target" value={form.targetValue} onChange={(e) => chooseTarget(e.target.value)}>
                  <option value="">Select {form.targetType === 'app' ? 'an app' : 'a category'}</option>
                  {targetOptions.map((o) => (
                    <option key={o.value} value={o.value}>
                      {o.label}
                    </option>
                  ))}
                </Select>
              </>
            )}
          </Field>

          {offersSubTarget && (
            <SubTargetSelect
              value={subTarget}
              onChange={(text) => setState((s) => ({ ...s, subTarget: text }))}
              isBrowser={chosenApp.isBrowser}
              isIde={chosenApp.isIde}
            />
          )}

          <Field label={minimum ? 'Time Goal' : 'Time Limit'}>
            <div className="flex items-center gap-2 text-sm">
              {LIMIT_PARTS.map((part) => (
                <Fragment key={part.label}>
                  <Input
                    type="number"
                    min={0}
                    max={part.max}
                    aria-label={part.label}
                    className={part.width}
                    value={part.read(form.limitMs)}
                    onChange={(e) => setForm({ limitMs: part.write(form.limitMs, e.target.value) })}
                  />
                  <span className="text-muted-foreground">{part.unit}</span>
                </Fragment>
              ))}
              <span className="text-muted-foreground" data-testid="limit-text">
                ({formatDuration(form.limitMs)})
              </span>
            </div>
          </Field>

          <Field label="Reset Period">
            <Toggle
              value={form.period}
              options={[
                ['daily', 'Daily'],
                ['weekly', 'Weekly'],
              ]}
              onChange={(period) => setForm({ period })}
            />
          </Field>

          <Field
            label="Active Days"
            hint={minimum ? 'Which days should count toward this goal?' : 'Which days should this limit apply?'}
          >
            <div className="flex gap-1.5" role="group" aria-label="Active Days">
              {DAY_LETTERS.map((letter, i) => {
                const day = i + 1;
                const selected = form.activeDays.includes(day);
                const last = selected && form.activeDays.length === 1;
                return (
                  <button
                    key={day}
                    type="button"
                    data-day={day}
                    aria-label={DAY_NAMES[i]}
                    aria-pressed={selected}
                    disabled={last}
                    title={last ? 'At least one day must be selected' : undefined}
                    onClick={() => setForm({ activeDays: toggleDay(form.activeDays, day) })}
                    className={cn(
                      'h-9 w-9 rounded-full text-sm font-medium transition-colors',
                      selected ? 'bg-primary text-primary-foreground' : 'bg-secondary text-muted-foreground hover:bg-secondary/80',
                      last && 'cursor-not-allowed opacity-60',
                    )}
                  >
                    {letter}
                  </button>
                );
              })}
            </div>
            <span className="text-xs text-muted-foreground" data-testid="active-days-summary">
              {activeDaysSummary(form.activeDays)}
            </span>
          </Field>

          <div className="flex flex-col gap-3">
            <div className="flex items-center justify-between gap-3">
              <div>
                <div className="text-sm font-medium">Limit to specific hours</div>
                <div className="text-xs text-muted-foreground">Only count time during specific hours each day</div>
              </div>
              <Switch
                aria-label="Limit to specific hours"
                checked={state.windowOn}
                onCheckedChange={() => setState((s) => ({ ...s, windowOn: !s.windowOn }))}
              />
            </div>
            {state.windowOn && (
              <div className="grid grid-cols-2 gap-3">
                {(
                  [
                    ['Start time', 'windowStart'],
                    ['End time', 'windowEnd'],
                  ] as const
                ).map(([label, key]) => (
                  <label key={key} className="flex flex-col gap-1.5">
                    <span className="text-xs text-muted-foreground">{label}</span>
                    <Input
                      type="time"
                      aria-label={label}
                      value={state[key]}
                      onChange={(e) => setState((s) => ({ ...s, [key]: e.target.value }))}
                    />
                  </label>
                ))}
              </div>
            )}
          </div>

          {form.type === 'limit' && (
            <div className="flex items-center justify-between gap-3">
              <div>
                <div className="text-sm font-medium">Allow extensions</div>
                <div className="text-xs text-muted-foreground">Show “5 more minutes” option when limit is reached</div>
              </div>
              <Switch
                aria-label="Allow extensions"
                checked={form.allowExtensions}
                onCheckedChange={() => setForm({ allowExtensions: !form.allowExtensions })}
              />
            </div>
          )}
        </div>

        {failure && (
          <p role="alert" data-testid="form-error" className="rounded-md border border-destructive/40 bg-destructive/10 px-3 py-2 text-sm text-destructive">
            {failure}
          </p>
        )}

        <div className="flex justify-end gap-2">
          <Button variant="outline" onClick={() => onOpenChange(false)}>
            Cancel
          </Button>
          <Button onClick={() => void save()} disabled={saving || !form.targetValue}>
            {saving ? 'Saving...' : editing ? 'Save Changes' : minimum ? 'Create Goal' : 'Create Limit'}
          </Button>
        </div>
      </DialogContent>
    </Dialog>
  );
}
