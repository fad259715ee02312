/**
 * The usage-limit and goal screens and their form, in Chromium over the
 * stand-in shell on the fixture day: what the form sends for what the user
 * does, what it refuses, and what the lists, calendars and day dialogs draw.
 */
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pagePerTest } from './chromium';
import { DISABLED_LIMITS, HABITS, LIMITS, READING, readingCalendar, SOCIAL, VIDEO, VIDEO_HISTORY, VIDEO_SESSIONS } from './goal-fixtures';
import { DAY_FIXTURES, NOW } from './screen-fixtures';
import type { StandInWindow } from './stand-in-shell';

let page: Page;
let alerts: string[] = [];
const openPage = pagePerTest(NOW);

const GOAL_FIXTURES: Record<string, unknown> = {
  ...DAY_FIXTURES,
  goals_get_all_with_week_progress: { __byArg: 'enabled', answers: { true: LIMITS, false: DISABLED_LIMITS, undefined: [...LIMITS, ...DISABLED_LIMITS] } },
  goals_get_all_progress: LIMITS.map((l) => l.progress),
  goals_get_history: VIDEO_HISTORY,
  goals_get_sessions: VIDEO_SESSIONS,
  goals_create: VIDEO,
  goals_update: VIDEO,
  goals_delete: true,
  habits_get_all: HABITS,
  goals_get: READING,
  habits_get_calendar: readingCalendar(),
  tracker_get_all_sub_app_names: [
    { name: 'github.com', type: 'domain' },
    { name: 'tamrix', type: 'project' },
    { name: 'youtube.com', type: 'domain' },
    { name: 'scratch', type: 'project' },
  ],
};

async function open(hash: string, overrides: Record<string, unknown> = {}) {
  alerts = [];
  page = await openPage(hash, { ...GOAL_FIXTURES, ...overrides }, {
    watch: (p) =>
      p.on('dialog', (dialog) => {
        alerts.push(dialog.message());
        void dialog.dismiss();
      }),
  });
}

const answer = (command: string, value: unknown) =>
  page.evaluate(([c, v]) => ((window as unknown as StandInWindow).__answers[c] = v), [command, value] as const);
const sent = (command: string) =>
  page.evaluate((c) => (window as unknown as StandInWindow).__shellCalls.filter((call) => call.command === c).map((call) => call.args), command);
const text = async (selector: string) => (await page.locator(selector).first().innerText()).replace(/\s+/g, ' ').trim();
const button = (name: string | RegExp) => page.getByRole('button', { name, exact: typeof name === 'string' });
const form = () => page.locator('[data-testid="goal-form"]');
const eventually = <T,>(read: () => Promise<T>, expected: T) => expect.poll(read, { timeout: 5000 }).toEqual(expected);

async function openCreate() {
  await open('#/screen-time');
  await page.waitForSelector('[data-goal]');
  await button('+ Add Screen Time').click();
  await form().waitFor();
}

async function openEdit(goalId: number) {
  await page.locator(`[data-goal="${goalId}"]`).getByRole('button', { name: 'More' }).click();
  await button('Edit').click();
  await form().waitFor();
}

describe('the goal form', () => {
  it.each([
    ['Firefox', 'Domain (optional)', ['github.com', 'youtube.com']],
    ['Code', 'Project (optional)', ['tamrix', 'scratch']],
    ['Terminal', null, []],
  ])('offers %s the sub-targets of its kind', async (app, heading, options) => {
    await openCreate();
    await page.getByLabel('Target').selectOption({ label: app });
    const picker = page.locator('[data-testid="sub-target"]');
    if (!heading) {
      await expect(picker.count()).resolves.toBe(0);
      return;
    }
    await expect(picker.locator('label').innerText()).resolves.toBe(heading);
    await picker.locator('.sub-target__control').click();
    await eventually(() => picker.locator('.sub-target__option').allInnerTexts(), options);
    await page.keyboard.type('new.example');
    await eventually(() => picker.locator('.sub-target__option').allInnerTexts(), ['Use "new.example"']);
  });

  it('lists the apps of today and the 19 categories; the generated name follows the choices', async () => {
    await openCreate();
    const target = page.getByLabel('Target');
    const options = () => target.locator('option').allInnerTexts();
    await expect(options()).resolves.toEqual(['Select an app', 'Code', 'Firefox', 'Terminal', 'Slack', '<script>window.__pwned=2</script>Notes']);
    await expect(button('Create Goal').isDisabled()).resolves.toBe(true);
    await button('Category').click();
    await expect(options()).resolves.toHaveLength(20);
    await target.selectOption('Development');
    await button('Weekly').click();
    await expect(form().locator('input').first().getAttribute('placeholder')).resolves.toBe('Weekly Screen Time: Development');
  });

  it.each([
    // [window on, start, end, alert, saved window]
    ['a backwards window', '17:00', '09:00', 'Start time must be before end time', null],
    ['an empty window', '09:00', '09:00', 'Start time must be before end time', null],
    ['a window', '08:30', '12:00', null, [30_600, 43_200]],
  ] as const)('%s', async (_, start, end, alert, saved) => {
    await openCreate();
    await page.getByLabel('Target').selectOption({ label: 'Slack' });
    await page.getByRole('switch', { name: 'Limit to specific hours' }).click();
    await page.getByLabel('Start time').fill(start);
    await page.getByLabel('End time').fill(end);
    await button('Create Goal').click();
    if (alert) {
      await eventually(async () => alerts, [alert]);
      await expect(form().isVisible()).resolves.toBe(true);
      await expect(sent('goals_create')).resolves.toEqual([]);
      return;
    }
    await eventually(async () => (await sent('goals_create')).map((a) => (a.input as Record<string, unknown>).timeWindowStart), [saved![0]]);
    expect((await sent('goals_create'))[0].input).toMatchObject({ timeWindowEnd: saved![1], targetValue: 'com.slack.Slack', name: 'Daily Screen Time: Slack' });
    await eventually(() => form().count(), 0);
  });

  it('active days: weekdays only, a count, and the last day stays', async () => {
    await openCreate();
    const day = (n: number) => form().locator(`[data-day="${n}"]`);
    const summary = () => text('[data-testid="active-days-summary"]');
    await expect(summary()).resolves.toBe('Every day');
    await day(6).click();
    await day(7).click();
    await expect(summary()).resolves.toBe('Weekdays only');
    await day(5).click();
    await day(6).click();
    await expect(summary()).resolves.toBe('5 days per week');
    for (const n of [1, 2, 3, 4]) await day(n).click();
    await expect(summary()).resolves.toBe('1 days per week');
    await expect(day(6).isDisabled()).resolves.toBe(true);
    await expect(day(6).getAttribute('title')).resolves.toBe('At least one day must be selected');
  });

  it('names every weekday button and every row switch apart', async () => {
    // Two "T"s, two "S"s and a column of switches each called "Disable" told a screen reader nothing.
    await openCreate();
    const days = await form().locator('[data-day]').evaluateAll((buttons) => buttons.map((b) => b.getAttribute('aria-label')));
    expect(days).toEqual(['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday']);
    await button('Cancel').click();
    const switches = await page.locator('[data-goal] [role="switch"]').evaluateAll((all) => all.map((s) => s.getAttribute('aria-label')));
    expect(switches.length).toBeGreaterThan(1);
    expect(new Set(switches).size).toBe(switches.length);
    expect(switches).toContain(`Disable ${LIMITS[0].goal.name}`);
  });

  it('minutes and seconds: typing 75 seconds keeps 59, the bracket follows', async () => {
    await openCreate();
    const minutes = page.getByLabel('Minutes');
    const seconds = page.getByLabel('Seconds');
    await expect([await minutes.inputValue(), await seconds.inputValue(), await text('[data-testid="limit-text"]')]).toEqual(['60', '0', '(1h)']);
    await minutes.fill('90');
    await seconds.fill('75');
    await expect([await minutes.inputValue(), await seconds.inputValue(), await text('[data-testid="limit-text"]')]).toEqual(['90', '59', '(1h 30m)']);
    await minutes.fill('2');
    await seconds.fill('5');
    await expect(text('[data-testid="limit-text"]')).resolves.toBe('(2m 5s)');
  });

  it('editing: a stored 0 limit shows 0; a cleared domain and window go as null; the next create starts afresh', async () => {
    await open('#/screen-time', {
      goals_get_all_with_week_progress: { __byArg: 'enabled', answers: { true: [{ ...LIMITS[0], goal: { ...VIDEO, limitMs: 0 } }], false: [] } },
    });
    await page.waitForSelector('[data-goal]');
    await openEdit(7);
    await expect(form().locator('h2').innerText()).resolves.toBe('Edit Screen Time');
    await expect([await page.getByLabel('Minutes').inputValue(), await text('[data-testid="limit-text"]')]).toEqual(['0', '(0s)']);
    await expect([await page.getByLabel('Start time').inputValue(), await page.getByLabel('End time').inputValue()]).toEqual(['10:00', '12:00']);
    // The limit's browser is among today's apps: its domain can be cleared.
    await form().locator('.sub-target__clear-indicator').click();
    await page.getByRole('switch', { name: 'Limit to specific hours' }).click();
    await button('Save Changes').click();
    await eventually(() => sent('goals_update'), [
      {
        id: 7,
        updates: {
          name: 'Less video',
          type: 'limit',
          limitMs: 0,
          period: 'daily',
          subTarget: null,
          subTargetDisplayName: null,
          allowExtensions: true,
          activeDays: [1, 2, 3, 4, 5],
          timeWindowStart: null,
          timeWindowEnd: null,
        },
      },
    ]);
    await eventually(() => form().count(), 0);

    await button('+ Add Screen Time').click();
    await form().waitFor();
    await expect(page.getByRole('switch', { name: 'Limit to specific hours' }).getAttribute('aria-checked')).resolves.toBe('false');
    await expect(page.getByLabel('Minutes').inputValue()).resolves.toBe('60');
    await expect(form().locator('[data-testid="sub-target"]').count()).resolves.toBe(0);
  });

  it('a saved form closes on the core\'s answer, while the lists still reload', async () => {
    await openCreate();
    await answer('goals_get_all_progress', { __held: true, value: LIMITS.map((l) => l.progress) });
    await answer('goals_get_all_with_week_progress', { __held: true, value: LIMITS });
    await page.getByLabel('Target').selectOption({ label: 'Slack' });
    await button('Create Goal').click();
    await eventually(() => form().count(), 0);
    await page.evaluate(() => ['goals_get_all_progress', 'goals_get_all_with_week_progress'].forEach((c) => (window as unknown as StandInWindow).__release(c)));
  });

  it('a save the core refuses keeps the form open with the core\'s text, as entered', async () => {
    const refusal = 'invalid args `input` for command `goals_create`: invalid value: integer `-60000`, expected a limitMs of 0 or more';
    await openCreate();
    await answer('goals_create', { __reject: refusal });
    await page.getByLabel('Target').selectOption({ label: 'Slack' });
    await page.getByLabel('Minutes').fill('-1');
    await button('Create Goal').click();
    await eventually(() => text('[data-testid="form-error"]'), refusal);
    await expect(page.getByLabel('Minutes').inputValue()).resolves.toBe('-1');
    await expect(button('Create Goal').isDisabled()).resolves.toBe(false);
    // The list was reloaded all the same; a later success closes the form.
    await answer('goals_create', VIDEO);
    await page.getByLabel('Minutes').fill('5');
    await button('Create Goal').click();
    await eventually(() => form().count(), 0);
  });
});

describe('the usage-limit screens', () => {
  it('the list: bars, week dots, the weekly dot, inactive limits and a delete asked first', async () => {
    await open('#/screen-time');
    await page.waitForSelector('[data-goal="7"]');
    const card = (id: number) => page.locator(`[data-goal="${id}"]`);
    await expect(card(7).innerText()).resolves.toMatch(/Less video\s+1h daily • youtube\.com\s+85%\s+9m left/);
    await expect(card(7).locator('[data-testid="goal-progress"] .bg-warning').count()).resolves.toBe(1);
    const dots = await card(7).locator('[data-status]').evaluateAll((els) => els.map((e) => e.getAttribute('title')));
    expect(dots.slice(0, 2)).toEqual(['Monday: Under limit (40%)', 'Tuesday: Limit exceeded (130%)']);
    await expect(card(6).locator('[data-testid="week-dot"]').getAttribute('title')).resolves.toBe('Met');
    await expect(card(6).innerText()).resolves.toMatch(/100%\s+Over/);
    // The weekly card's one dot takes the room of seven: its bar lines up with the daily ones.
    const bars = await page.locator('[data-testid="goal-progress"]').evaluateAll((els) => els.map((e) => Math.round(e.getBoundingClientRect().left)));
    expect(bars.length).toBeGreaterThan(1);
    expect(new Set(bars).size).toBe(1);

    await button('Show inactive (1)').click();
    await card(5).waitFor();
    await expect(card(5).getAttribute('class')).resolves.toContain('grayscale');
    await button('Hide inactive (1)').click();
    await eventually(() => card(5).count(), 0);

    await card(6).getByRole('button', { name: 'More' }).click();
    await button('Delete').click();
    const confirm = page.getByRole('alertdialog');
    await expect(confirm.innerText()).resolves.toContain('Are you sure you want to delete “Social week”? This action cannot be undone.');
    await expect(confirm.getByRole('button', { name: 'Delete' }).getAttribute('class')).resolves.toContain('bg-destructive');
    await answer('goals_delete', { __reject: 'Failed to delete goal: database is locked' });
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await eventually(() => confirm.getByRole('alert').innerText(), 'Failed to delete goal: database is locked');
    await answer('goals_delete', true);
    await confirm.getByRole('button', { name: 'Delete' }).click();
    await eventually(() => confirm.count(), 0);
    await expect(sent('goals_delete')).resolves.toEqual([{ id: 6 }, { id: 6 }]);

    await card(7).click();
    await eventually(() => page.evaluate(() => window.location.hash), '#/screen-time/7');
  });

  it.each([
    ['two disabled limits', { true: [], false: [...DISABLED_LIMITS, ...DISABLED_LIMITS] }, 'No active screen time limits Show 2 inactive'],
    ['none', { true: [], false: [] }, 'No screen time limits yet Create your first screen time limit'],
  ])('an empty list with %s', async (_, answers, shown) => {
    await open('#/screen-time', { goals_get_all_with_week_progress: { __byArg: 'enabled', answers } });
    await eventually(() => text('[data-testid="empty-list"]'), shown);
  });

  it('the detail: statistics, a weekday month, and a day with its sessions', async () => {
    await open('#/screen-time/7');
    await page.waitForSelector('[data-testid="calendar"] [data-date]');
    await expect(text('[data-testid="detail-subline"]')).resolves.toBe('Firefox → youtube.com • Limit: 1h daily');
    await expect(page.locator('[data-testid="stat"]').allInnerTexts()).resolves.toEqual(['89%\nUnder Limit', '8\nStreak', '8\nBest', '2\nOver Limit']);
    await expect(text('[data-testid="month-summary"]')).resolves.toBe('Summary 17 Under 2 Over 11 No Data 30 Total Days');
    await expect(text('[data-testid="calendar-month"]')).resolves.toBe('June 2025');
    await expect(page.getByRole('button', { name: 'Next month' }).isDisabled()).resolves.toBe(true);
    const cell = (day: string) => page.locator(`[data-testid="calendar"] [data-date="2025-06-${day}"]`);
    // Saturday the 14th is outside the limit's days; the 21st lies after today; today carries the ring.
    await expect(cell('14').getAttribute('title')).resolves.toBe('Inactive day');
    await expect(cell('21').isDisabled()).resolves.toBe(true);
    await expect(cell('20').getAttribute('class')).resolves.toContain('ring-2');
    await expect(cell('03').getAttribute('title')).resolves.toBe('Jun 03: 125%');
    await expect(cell('04').isDisabled()).resolves.toBe(false);

    await cell('12').click();
    const dialog = page.locator('[data-testid="period-dialog"]');
    await eventually(() => dialog.locator('[data-testid="period-session"]').count(), 2);
    await expect(dialog.innerText()).resolves.toMatch(/Jun 12\s*Under Limit[\s\S]*Usage\s*50%[\s\S]*30m used\s*Limit: 1h[\s\S]*Sessions \(2\)/);
    await expect(sent('goals_get_sessions')).resolves.toEqual([{ id: 7, startDate: '2025-06-12', endDate: '2025-06-12' }]);
    await page.keyboard.press('Escape');
    await answer('goals_get_sessions', { sessions: [] });
    await cell('04').click();
    await eventually(() => dialog.innerText(), expect.stringContaining('No sessions recorded for this day'));
    await page.keyboard.press('Escape');

    await page.getByRole('button', { name: 'Previous month' }).click();
    await eventually(() => text('[data-testid="calendar-month"]'), 'May 2025');
    await expect(sent('goals_get_history')).resolves.toEqual([
      { id: 7, month: '2025-06' },
      { id: 7, month: '2025-05' },
    ]);
  });

  it('a weekly limit lists its weeks and opens one from Monday to Sunday', async () => {
    const weeks = [
      { date: '2025-05-26', periodLabel: 'May 26 - Jun 01', usageMs: 0, limitMs: SOCIAL.limitMs, percentage: 0, status: 'no-data' },
      { date: '2025-06-16', periodLabel: 'Jun 16 - Jun 22', usageMs: SOCIAL.limitMs, limitMs: SOCIAL.limitMs, percentage: 100, status: 'in-progress' },
    ];
    await open('#/screen-time/6', { goals_get_history: { goal: SOCIAL, entries: weeks, summary: VIDEO_HISTORY.summary }, goals_get_sessions: { sessions: [] } });
    const rows = page.locator('[data-testid="calendar"] button[data-date]');
    await eventually(async () => (await rows.allInnerTexts()).map((t) => t.replace(/\s+/g, ' ')), ['May 26 - Jun 01 0s / 5h 0%', '◐ Jun 16 - Jun 22 5h / 5h 100%']);
    await rows.first().click();
    await eventually(() => text('[data-testid="period-dialog"]'), expect.stringContaining('No sessions recorded for this period'));
    await expect(sent('goals_get_sessions')).resolves.toEqual([{ id: 6, startDate: '2025-05-26', endDate: '2025-06-01' }]);
  });
});

describe('the goal screens', () => {
  it('the list: the best active streak, the goal week, inactive goals, and a create forced to "minimum"', async () => {
    await open('#/goals');
    await page.waitForSelector('[data-goal="11"]');
    await expect(text('[data-testid="best-streak"]')).resolves.toBe('5 best active streak');
    // The disabled goal's larger streak counts too, but it is hidden.
    await expect(page.locator('[data-goal="12"]').count()).resolves.toBe(0);
    const reading = page.locator('[data-goal="11"]');
    await expect(reading.innerText()).resolves.toMatch(/Deep work\s*5\s*Development • daily\s*125%\s*Done/);
    const dots = await reading.locator('[data-status]').evaluateAll((els) => els.map((e) => `${e.getAttribute('title')} ${e.textContent}`));
    expect(dots).toEqual([
      'Monday: Goal achieved (110%) ✓',
      'Tuesday: Goal achieved (100%) ✓',
      'Wednesday: Goal missed (50%) ✗',
      'Thursday: Goal achieved (120%) ✓',
      'Friday: Goal achieved (125%) ✓',
      'Saturday: Not active -',
      'Sunday: Not active -',
    ]);
    await button('Show inactive (1)').click();
    await page.locator('[data-goal="12"]').waitFor();
    await expect(page.locator('[data-goal="12"] [data-status="future"]').count()).resolves.toBe(2);

    await button('+ Add Goal').click();
    await expect(form().locator('h2').innerText()).resolves.toBe('Create Goal');
    await expect(page.getByLabel('Minutes').inputValue()).resolves.toBe('120');
    await expect(form().innerText()).resolves.not.toContain('Allow extensions');
    await page.getByLabel('Target').selectOption({ label: 'Code' });
    await button('Create Goal').click();
    await eventually(async () => (await sent('goals_create')).map((a) => (a.input as Record<string, unknown>).type), ['minimum']);
    // The list loads anew and starts with the inactive goals hidden.
    await eventually(async () => (await sent('habits_get_all')).length, 2);
    await eventually(() => page.locator('[data-goal="12"]').count(), 0);
  });

  it('the detail: a weekday calendar, a rest day marked and a refused unmarking shown', async () => {
    await open('#/goals/11');
    await page.waitForSelector('[data-testid="calendar"] [data-date]');
    await expect(text('[data-testid="detail-subline"]')).resolves.toBe('Development • 2h daily');
    const cell = (day: string) => page.locator(`[data-testid="calendar"] [data-date="2025-06-${day}"]`);
    await expect(cell('14').getAttribute('title')).resolves.toBe('Inactive day');
    await expect(cell('11').getAttribute('title')).resolves.toBe('2025-06-11: missed (33%)');
    await expect(cell('23').isDisabled()).resolves.toBe(true);
    // 92.86 % rounds to 93 %: flooring read it lower than it is.
    await expect(page.locator('[data-testid="stat"]').first().innerText()).resolves.toBe('93%\nSuccess');

    await cell('11').click();
    const dialog = page.locator('[data-testid="period-dialog"]');
    await eventually(() => dialog.getByRole('button', { name: 'Mark as Rest Day' }).count(), 1);
    await expect(dialog.innerText()).resolves.toMatch(/Jun 11\s*Goal Missed[\s\S]*Progress\s*33%[\s\S]*40m\s*Target: 2h/);
    await dialog.getByRole('button', { name: 'Mark as Rest Day' }).click();
    await eventually(() => sent('habits_add_rest_day'), [{ goalId: 11, date: '2025-06-11' }]);
    await eventually(() => dialog.count(), 0);
    await expect(sent('habits_get_calendar')).resolves.toEqual([
      { goalId: 11, month: '2025-06' },
      { goalId: 11, month: '2025-06' },
    ]);

    await answer('habits_remove_rest_day', { __reject: 'database is locked' });
    await cell('12').click();
    await dialog.getByRole('button', { name: 'Remove Rest Day' }).click();
    await eventually(() => dialog.getByRole('alert').innerText(), 'database is locked');
    await expect(dialog.innerText()).resolves.toContain("This day is marked as rest and doesn't affect your streak");
  });

  it('the dashboard\'s Goals tab opens a habit on its goal screen, not as a usage limit', async () => {
    await open('#/', { goals_get_all_progress: [HABITS[0].progress, ...LIMITS.map((l) => l.progress)] });
    await button(/^Goals/).click();
    await page.locator('[data-testid="goal-row"]', { hasText: 'Deep work' }).click();
    await eventually(() => page.evaluate(() => window.location.hash), '#/goals/11');
    await page.waitForSelector('[data-testid="calendar"] [data-date]');
  });

  it('a goal id that no goal has', async () => {
    await open('#/goals/99', { goals_get: null });
    await page.getByText('Goal not found').waitFor();
    await button('Go back to goals').click();
    await eventually(() => page.evaluate(() => window.location.hash), '#/goals');
  });
});
