/**
 * The goal form's state and the records it hands on, as pure functions.
 *
 *   generatedName({ period: 'weekly', type: 'minimum', targetDisplayName: 'Development', … }, '')
 *     → "Weekly Goal: Development"
 *   activeDaysSummary([1, 2, 3, 4, 5]) → "Weekdays only"
 *   withSeconds(5_400_000, '75') → 5_459_000 (90 min 59 s: seconds stop at 59)
 */
import { formatSecondsAsTime, parseTimeString } from '../../lib/format';
import type { Goal, GoalCreateInput, GoalUpdateInput } from '../../generated/contract';
import type { GoalType } from '../../lib/vocabulary';

export const ALL_DAYS = [1, 2, 3, 4, 5, 6, 7];
const DEFAULT_WINDOW = { start: '09:00', end: '17:00' };

export type GoalFormValues = Pick<
  GoalCreateInput,
  'name' | 'type' | 'targetType' | 'targetValue' | 'targetDisplayName' | 'limitMs' | 'period'
> & { allowExtensions: boolean; activeDays: number[] };

export interface GoalFormState {
  form: GoalFormValues;
  /** A domain or project inside the application; empty: the whole application. */
  subTarget: string;
  windowOn: boolean;
  windowStart: string;
  windowEnd: string;
}

export function initialFormState(goal: Goal | null, defaultType: GoalType): GoalFormState {
  if (!goal) {
    return {
      form: {
        name: '',
        type: defaultType,
        targetType: 'app',
        targetValue: '',
        targetDisplayName: '',
        limitMs: defaultType === 'minimum' ? 7_200_000 : 3_600_000,
        period: 'daily',
        allowExtensions: true,
        activeDays: [...ALL_DAYS],
      },
      subTarget: '',
      windowOn: false,
      windowStart: DEFAULT_WINDOW.start,
      windowEnd: DEFAULT_WINDOW.end,
    };
  }
  const hasWindow = goal.timeWindowStart != null && goal.timeWindowEnd != null;
  const subTarget = goal.subTarget ?? '';
  const state: GoalFormState = {
    form: {
      name: goal.name,
      type: goal.type,
      targetType: goal.targetType,
      targetValue: goal.targetValue,
      targetDisplayName: goal.targetDisplayName,
      limitMs: goal.limitMs,
      period: goal.period,
      allowExtensions: goal.allowExtensions,
      activeDays: goal.activeDays?.length ? [...goal.activeDays] : [...ALL_DAYS],
    },
    subTarget,
    windowOn: hasWindow,
    windowStart: hasWindow ? formatSecondsAsTime(goal.timeWindowStart!) : DEFAULT_WINDOW.start,
    windowEnd: hasWindow ? formatSecondsAsTime(goal.timeWindowEnd!) : DEFAULT_WINDOW.end,
  };
  // A name the form made stays made by it: clearing the domain or changing the
  // period renames the goal, where the stored text would name what it no longer is.
  if (goal.name === generatedName(state.form, subTarget)) state.form.name = '';
  return state;
}

export function generatedName(form: GoalFormValues, subTarget: string): string {
  const period = form.period === 'daily' ? 'Daily' : 'Weekly';
  const kind = form.type === 'limit' ? 'Screen Time' : 'Goal';
  const subject = [subTarget, form.targetDisplayName, form.targetValue].find((text) => text !== '') ?? '';
  return `${period} ${kind}: ${subject}`;
}

// The stored limit is shown as it is: a limit of 0 reads 0 min 0 sec.
export const limitMinutes = (limitMs: number) => Math.floor(limitMs / 60_000);
export const limitSeconds = (limitMs: number) => Math.floor((limitMs % 60_000) / 1000);

function readInteger(text: string): number {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? 0 : value;
}

export function withMinutes(limitMs: number, text: string): number {
  return readInteger(text) * 60_000 + limitSeconds(limitMs) * 1000;
}

export function withSeconds(limitMs: number, text: string): number {
  const seconds = Math.min(59, Math.max(0, readInteger(text)));
  return limitMinutes(limitMs) * 60_000 + seconds * 1000;
}

/** The days with `day` pressed; a change that would leave no day is ignored. */
export function toggleDay(days: number[], day: number): number[] {
  if (days.includes(day)) {
    const rest = days.filter((d) => d !== day);
    return rest.length === 0 ? days : rest;
  }
  return [...days, day].sort((a, b) => a - b);
}

export function activeDaysSummary(days: number[]): string {
  if (days.length === 7) return 'Every day';
  if (days.length === 5 && [1, 2, 3, 4, 5].every((d) => days.includes(d))) return 'Weekdays only';
  return `${days.length} days per week`;
}

export type SavePlan =
  | { kind: 'stop' }
  | { kind: 'invalid'; message: string }
  | { kind: 'save'; name: string; timeWindowStart: number | null; timeWindowEnd: number | null };

/** What the main button does with the state: nothing, refuse with a message, or save. */
export function planSave(state: GoalFormState): SavePlan {
  if (!state.form.targetValue) return { kind: 'stop' };
  const name = state.form.name.trim() || generatedName(state.form, state.subTarget);
  if (!state.windowOn) return { kind: 'save', name, timeWindowStart: null, timeWindowEnd: null };
  const start = parseTimeString(state.windowStart);
  const end = parseTimeString(state.windowEnd);
  if (start === null || end === null) return { kind: 'stop' };
  if (start >= end) return { kind: 'invalid', message: 'Start time must be before end time' };
  return { kind: 'save', name, timeWindowStart: start, timeWindowEnd: end };
}

type Planned = Extract<SavePlan, { kind: 'save' }>;

/** What both records carry. */
function settings({ form }: GoalFormState, plan: Planned) {
  return {
    name: plan.name,
    type: form.type,
    limitMs: form.limitMs,
    period: form.period,
    allowExtensions: form.allowExtensions,
    activeDays: form.activeDays,
    timeWindowStart: plan.timeWindowStart,
    timeWindowEnd: plan.timeWindowEnd,
  };
}

export function createRecord(state: GoalFormState, plan: Planned): GoalCreateInput {
  const { form, subTarget } = state;
  return {
    ...settings(state, plan),
    targetType: form.targetType,
    targetValue: form.targetValue,
    targetDisplayName: form.targetDisplayName,
    ...(form.targetType === 'app' && subTarget ? { subTarget, subTargetDisplayName: subTarget } : {}),
  };
}

/** An emptied sub-target goes as null, which clears the stored one. */
export function updateRecord(state: GoalFormState, plan: Planned): GoalUpdateInput {
  return { ...settings(state, plan), subTarget: state.subTarget || null, subTargetDisplayName: state.subTarget || null };
}

/** An application the form can offer: today's, or one the core knows to be running or installed. */
export interface OfferedApp {
  bundleId: string;
  appName: string;
  isBrowser: boolean;
  isIde: boolean;
}

/**
 * `today`'s applications in their order, then the `known` ones not among
 * them (the core's order: by name), each bundle identifier once.
 */
export function mergeFormApps<A extends OfferedApp>(today: readonly A[], known: readonly OfferedApp[]): (A | OfferedApp)[] {
  const seen = new Set(today.map((app) => app.bundleId));
  const out: (A | OfferedApp)[] = [...today];
  for (const app of known) {
    if (seen.has(app.bundleId)) continue;
    seen.add(app.bundleId);
    out.push({ bundleId: app.bundleId, appName: app.appName, isBrowser: app.isBrowser, isIde: app.isIde });
  }
  return out;
}
