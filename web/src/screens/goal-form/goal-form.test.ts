import { describe, expect, it } from 'vitest';
import { goal as record } from '../../../tests/records';
import type { Goal } from '../../generated/contract';
import {
  activeDaysSummary,
  createRecord,
  generatedName,
  initialFormState,
  limitMinutes,
  limitSeconds,
  mergeFormApps,
  planSave,
  toggleDay,
  updateRecord,
  withMinutes,
  withSeconds,
  type GoalFormState,
} from './goal-form';

const goal = (over: Partial<Goal> = {}): Goal =>
  record({
    id: 7,
    name: 'Less video',
    subTarget: 'youtube.com',
    subTargetDisplayName: 'youtube.com',
    limitMs: 5_430_000,
    allowExtensions: false,
    activeDays: [1, 2, 3, 4, 5],
    timeWindowStart: 36_000,
    timeWindowEnd: 43_200,
    ...over,
  });

const withState = (state: GoalFormState, over: Partial<GoalFormState>) => ({ ...state, ...over });

describe('the form starts from', () => {
  it.each([
    ['a new limit', null, 'limit', { limitMs: 3_600_000, activeDays: [1, 2, 3, 4, 5, 6, 7] }, ['', false, '09:00', '17:00']],
    ['a new goal', null, 'minimum', { limitMs: 7_200_000, type: 'minimum' }, ['', false, '09:00', '17:00']],
    ['a limit with a window', goal(), 'limit', { limitMs: 5_430_000, activeDays: [1, 2, 3, 4, 5], allowExtensions: false }, ['youtube.com', true, '10:00', '12:00']],
    // A zero limit is shown as stored, not as the new limit's hour.
    ['a zero limit with one window end', goal({ limitMs: 0, timeWindowEnd: undefined, activeDays: [] }), 'limit', { limitMs: 0, activeDays: [1, 2, 3, 4, 5, 6, 7] }, ['youtube.com', false, '09:00', '17:00']],
  ] as const)('%s', (_, stored, type, form, [subTarget, windowOn, start, end]) => {
    const state = initialFormState(stored, type);
    expect(state.form).toMatchObject(form);
    expect([state.subTarget, state.windowOn, state.windowStart, state.windowEnd]).toEqual([subTarget, windowOn, start, end]);
  });

  it('a zero limit reads 0 min 0 sec', () => {
    expect([limitMinutes(0), limitSeconds(0)]).toEqual([0, 0]);
  });
});

describe('the time fields', () => {
  it.each([
    ['minutes', 5_430_000, '75', 4_530_000],
    ['minutes', 5_430_000, '', 30_000],
    ['minutes', 5_430_000, 'x', 30_000],
    ['seconds', 5_430_000, '75', 5_459_000],
    ['seconds', 5_430_000, '-3', 5_400_000],
    ['seconds', 0, '5', 5_000],
  ] as const)('typing in %s of %d ms: %j → %d ms', (box, limitMs, typed, expected) => {
    expect(box === 'minutes' ? withMinutes(limitMs, typed) : withSeconds(limitMs, typed)).toBe(expected);
  });
});

describe('active days', () => {
  it.each([
    [[1, 2, 3, 4, 5, 6, 7], 'Every day'],
    [[1, 2, 3, 4, 5], 'Weekdays only'],
    [[1, 2, 3, 4, 6], '5 days per week'],
    [[7], '1 days per week'],
  ])('%j reads %s', (days, text) => {
    expect(activeDaysSummary(days)).toBe(text);
  });

  it.each([
    [[1, 2, 3], 2, [1, 3]],
    [[3, 5], 1, [1, 3, 5]],
    [[4], 4, [4]], // the last day stays
  ])('%j with %d pressed gives %j', (days, day, expected) => {
    expect(toggleDay(days, day)).toEqual(expected);
  });
});

describe('saving', () => {
  const base = initialFormState(goal(), 'limit');

  it.each([
    ['no target', { form: { ...base.form, targetValue: '' } }, { kind: 'stop' }],
    ['an unreadable end', { windowEnd: '25:00' }, { kind: 'stop' }],
    ['an end without minutes', { windowEnd: '12' }, { kind: 'stop' }],
    ['a backwards window', { windowStart: '17:00', windowEnd: '09:00' }, { kind: 'invalid', message: 'Start time must be before end time' }],
    ['an empty window', { windowStart: '9:00', windowEnd: '09:00' }, { kind: 'invalid', message: 'Start time must be before end time' }],
    ['a window', { windowStart: '9:30', windowEnd: '23:59' }, { kind: 'save', name: 'Less video', timeWindowStart: 34_200, timeWindowEnd: 86_340 }],
    ['no window', { windowOn: false, windowEnd: 'junk' }, { kind: 'save', name: 'Less video', timeWindowStart: null, timeWindowEnd: null }],
    ['a blank name', { form: { ...base.form, name: '  ', period: 'weekly' as const } }, { kind: 'save', name: 'Weekly Screen Time: youtube.com' }],
  ])('%s', (_, over, plan) => {
    expect(planSave(withState(base, over))).toMatchObject(plan);
  });

  it('a blank name on a weekly category goal saves as the generated name', () => {
    const state = initialFormState(null, 'minimum');
    state.form = { ...state.form, period: 'weekly', targetType: 'category', targetValue: 'Development', targetDisplayName: 'Development' };
    expect(generatedName(state.form, '')).toBe('Weekly Goal: Development');
  });

  it('a goal still under the name the form made is renamed with its sub-target, a name of its own is kept', () => {
    // Clearing the domain of a limit named "Daily Screen Time: reddit.com" kept that name.
    const made = initialFormState(goal({ name: 'Daily Screen Time: youtube.com' }), 'limit');
    expect(made.form.name).toBe('');
    expect(planSave(withState(made, { subTarget: '' }))).toMatchObject({ kind: 'save', name: 'Daily Screen Time: Firefox' });
    expect(planSave(made)).toMatchObject({ kind: 'save', name: 'Daily Screen Time: youtube.com' });
    const own = initialFormState(goal({ name: 'Less video' }), 'limit');
    expect(planSave(withState(own, { subTarget: '' }))).toMatchObject({ kind: 'save', name: 'Less video' });
  });

  it('an update sends null for a cleared sub-target and window, a create leaves them out', () => {
    const cleared = withState(base, { subTarget: '', windowOn: false });
    const plan = planSave(cleared);
    if (plan.kind !== 'save') throw new Error(plan.kind);
    expect(updateRecord(cleared, plan)).toEqual({
      name: 'Less video',
      type: 'limit',
      limitMs: 5_430_000,
      period: 'daily',
      subTarget: null,
      subTargetDisplayName: null,
      allowExtensions: false,
      activeDays: [1, 2, 3, 4, 5],
      timeWindowStart: null,
      timeWindowEnd: null,
    });
    expect(createRecord(cleared, plan)).not.toHaveProperty('subTarget');
    // A category target never carries the domain typed while an application was chosen.
    const category = withState(base, { form: { ...base.form, targetType: 'category', targetValue: 'Social' }, subTarget: 'x.com' });
    expect(createRecord(category, plan)).not.toHaveProperty('subTarget');
    expect(createRecord(base, plan)).toMatchObject({ subTarget: 'youtube.com', subTargetDisplayName: 'youtube.com' });
  });
});

describe('the applications offered', () => {
  // A new user has no summary of today: the form offered nothing to limit.
  it('adds the running and installed ones after today\'s, each once', () => {
    const app = (bundleId: string, appName: string) => ({ bundleId, appName, isBrowser: false, isIde: false });
    const today = [app('org.gnome.Terminal', 'Terminal')];
    const known = [{ ...app('firefox-esr', 'Firefox'), isBrowser: true, isRunning: true }, app('org.gnome.Terminal', 'Terminal (installed)'), app('code', 'Code')];
    expect(mergeFormApps(today, known)).toEqual([app('org.gnome.Terminal', 'Terminal'), { ...app('firefox-esr', 'Firefox'), isBrowser: true }, app('code', 'Code')]);
    expect(mergeFormApps([], known).map((a) => a.bundleId)).toEqual(['firefox-esr', 'org.gnome.Terminal', 'code']);
  });
});
