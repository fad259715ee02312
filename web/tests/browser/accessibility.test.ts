/**
 * The built page for keyboard and screen-reader users, in Chromium over the
 * stand-in shell: axe-core on every screen and every open dialog, in the
 * light and the dark scheme, finds nothing serious; each dialog, closed by
 * the keyboard, gives focus back to what opened it; the calendar is one Tab
 * stop that the arrow keys walk, each day named with its date and status.
 */
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import type { Locator, Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pagePerTest } from './chromium';
import { DISABLED_LIMITS, HABITS, LIMITS, READING, readingCalendar, VIDEO_HISTORY, VIDEO_SESSIONS } from './goal-fixtures';
import { DAY_FIXTURES, GOALS, NOW, pomodoroState } from './screen-fixtures';

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const openPage = pagePerTest(NOW);
type Scheme = 'light' | 'dark';
const SCHEMES: Scheme[] = ['light', 'dark'];

const FIXTURES: Record<string, unknown> = {
  ...DAY_FIXTURES,
  goals_get_all_with_week_progress: { __byArg: 'enabled', answers: { true: LIMITS, false: DISABLED_LIMITS, undefined: [...LIMITS, ...DISABLED_LIMITS] } },
  goals_get_all_progress: [...GOALS, ...LIMITS.map((l) => l.progress)],
  goals_get_history: VIDEO_HISTORY,
  goals_get_sessions: VIDEO_SESSIONS,
  goals_delete: true,
  habits_get_all: HABITS,
  goals_get: READING,
  habits_get_calendar: readingCalendar(),
  pomodoro_get_state: pomodoroState({ status: 'idle' }),
  pomodoro_get_custom_apps: [],
  pomodoro_get_sessions: [],
  tracker_get_all_apps: [],
  tracker_get_sub_apps: [],
  export_get_available_dates: ['2025-06-18', '2025-06-19', '2025-06-20'],
  goals_get_current_limit_block: null,
};

let page: Page;

async function open(hash: string, colorScheme: Scheme = 'light', answers: Record<string, unknown> = {}) {
  page = await openPage(hash, { ...FIXTURES, ...answers }, { colorScheme });
  await page.waitForSelector('[data-screen]:not([data-loading])');
}

/** The detail screen shows the summary the dashboard loaded: enter through it, as a user does. */
async function openDetail(app: string, colorScheme: Scheme) {
  await open('#/', colorScheme);
  await page.waitForSelector('[data-testid="app-row"]');
  await page.evaluate((name) => (window.location.hash = `#/app/${name}`), app);
  await page.waitForSelector('[data-screen="AppDetailPage"]');
}

/** axe-core's serious and critical findings on the page as it stands, one line each. */
async function violations(): Promise<string[]> {
  // Evaluated through the driver, so the page's script policy does not refuse it.
  await page.evaluate(AXE);
  return page.evaluate(async () => {
    type Result = { violations: Array<{ id: string; impact: string; nodes: Array<{ target: string[]; failureSummary?: string }> }> };
    const axe = (window as unknown as { axe: { run: (context: Document, options: object) => Promise<Result> } }).axe;
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .flatMap((v) => v.nodes.map((n) => `${v.id} ${n.target.join(' ')}: ${(n.failureSummary ?? '').replace(/\s+/g, ' ')}`));
  });
}

/** Settles what the screen shows: a screen fades and slides in, and axe reads colours as drawn. */
async function settled() {
  await page.waitForFunction(() => document.getAnimations().every((a) => a.playState !== 'running'));
}

const isFocused = (target: Locator) => target.evaluate((el) => el === document.activeElement);
const focusedText = () => page.evaluate(() => (document.activeElement as HTMLElement | null)?.outerHTML.slice(0, 160) ?? 'nothing');

interface Screen {
  hash: string;
  /** Shown once the screen's data is drawn. */
  ready: string;
  detail?: string;
}

const SCREENS: Screen[] = [
  { hash: '#/', ready: '[data-testid="app-row"]' },
  { hash: '#/app/Firefox', ready: '[data-testid="detail-name"]', detail: 'Firefox' },
  { hash: '#/settings', ready: '[data-screen="SettingsPage"]' },
  { hash: '#/screen-time', ready: '[data-goal]' },
  { hash: '#/screen-time/7', ready: '[data-testid="calendar"] [data-date]' },
  { hash: '#/goals', ready: '[data-goal]' },
  { hash: '#/goals/11', ready: '[data-testid="calendar"] [data-date]' },
  { hash: '#/history', ready: '[data-screen="HistoryPage"]' },
  { hash: '#/timeline', ready: '[data-screen="TimelinePage"]' },
  { hash: '#/export', ready: 'text=Available: 3 days recorded' },
  { hash: '#/pomodoro', ready: '[data-testid="pomodoro-clock"]' },
  { hash: '#/pomodoro/history', ready: '[data-screen="PomodoroHistoryPage"]' },
  { hash: '#/updates', ready: '[data-screen="UpdatesPage"]' },
  { hash: '#/pomodoro-overlay', ready: '[data-testid="countdown"]' },
  { hash: '#/onboarding', ready: '[data-screen="OnboardingPage"]' },
  { hash: '#/update-window', ready: '[data-screen="UpdateWindow"]' },
];

describe('axe on every screen', () => {
  for (const scheme of SCHEMES) {
    it.each(SCREENS.map((s) => [s.hash, s] as const))(`${scheme}: %s`, async (_, screen) => {
      if (screen.detail) await openDetail(screen.detail, scheme);
      else await open(screen.hash, scheme);
      await page.waitForSelector(screen.ready);
      await settled();
      expect(await violations()).toEqual([]);
    });
  }
});

interface DialogCase {
  name: string;
  /** Opens the screen and focuses the dialog's opener; returns it. */
  reach: (scheme: Scheme) => Promise<Locator>;
  /** Keys that close the dialog once it is open (Escape unless said). */
  close?: string[];
  /** Where focus must land after closing, when not on the opener. */
  landsOn?: () => Locator;
}

const dialog = () => page.locator('[role="dialog"], [role="alertdialog"]');
const row = (goal: number) => page.locator(`[data-goal="${goal}"]`);

/** Opens a row's menu by keyboard and focuses one of its entries. */
async function menuEntry(goal: number, entry: 'Edit' | 'Delete') {
  await row(goal).getByRole('button', { name: 'More' }).focus();
  await page.keyboard.press('Enter');
  const item = page.getByRole('button', { name: entry, exact: true });
  await item.waitFor();
  await item.focus();
  return item;
}

const DIALOGS: DialogCase[] = [
  {
    name: 'score breakdown',
    reach: async (scheme) => {
      await open('#/', scheme);
      return page.getByTestId('score');
    },
  },
  {
    name: 'deep work',
    reach: async (scheme) => {
      await open('#/', scheme);
      return page.getByRole('button', { name: '3 deep blocks' });
    },
  },
  {
    name: 'class apps',
    reach: async (scheme) => {
      await open('#/', scheme);
      return page.getByTestId('share-productive');
    },
  },
  {
    name: 'limit form, cancelled',
    reach: async (scheme) => {
      await open('#/screen-time', scheme);
      return page.getByRole('button', { name: '+ Add Screen Time' });
    },
    close: ['Shift+Tab', 'Enter'],
  },
  {
    name: 'goal form from a row menu',
    reach: async (scheme) => {
      await open('#/goals', scheme);
      await page.waitForSelector('[data-goal]');
      return menuEntry(11, 'Edit');
    },
    landsOn: () => row(11).getByRole('button', { name: 'More' }),
  },
  {
    name: 'delete confirmation, cancelled',
    reach: async (scheme) => {
      await open('#/screen-time', scheme);
      await page.waitForSelector('[data-goal]');
      return menuEntry(7, 'Delete');
    },
    landsOn: () => row(7).getByRole('button', { name: 'More' }),
  },
  {
    name: 'delete confirmation, deleted',
    reach: async (scheme) => {
      await open('#/screen-time', scheme);
      await page.waitForSelector('[data-goal]');
      return menuEntry(7, 'Delete');
    },
    // Focus starts on Cancel; Delete is next.
    close: ['Tab', 'Enter'],
    landsOn: () => row(6).locator('[data-row-action]'),
  },
  {
    name: 'period dialog',
    reach: async (scheme) => {
      await open('#/screen-time/7', scheme);
      return page.locator('[data-testid="calendar"] [data-date="2025-06-12"]');
    },
  },
  {
    name: 'category editor',
    reach: async (scheme) => {
      await openDetail('Slack', scheme);
      return page.getByTestId('detail-category');
    },
  },
  {
    name: 'clear data',
    reach: async (scheme) => {
      await open('#/settings', scheme);
      return page.getByRole('button', { name: 'Clear Data' });
    },
  },
];

describe('dialogs', () => {
  it.each(DIALOGS.map((d) => [d.name, d] as const))('%s: axe finds nothing in either scheme; closed by the keyboard, focus goes back', async (_, d) => {
    for (const scheme of SCHEMES) {
      const opener = await d.reach(scheme);
      await opener.waitFor();
      await opener.focus();
      await page.keyboard.press('Enter');
      await dialog().waitFor();
      await settled();
      expect(await violations(), scheme).toEqual([]);
      for (const key of d.close ?? ['Escape']) await page.keyboard.press(key);
      await dialog().waitFor({ state: 'detached' });
      const target = d.landsOn?.() ?? opener;
      await expect.poll(() => isFocused(target), { message: `${scheme}: focus is on ${await focusedText()}` }).toBe(true);
    }
  });
});

describe('the calendar by keyboard', () => {
  it('is one Tab stop on today; the arrows walk the days, each named with its date and status', async () => {
    await open('#/goals/11');
    const days = page.locator('[data-testid="calendar"] [data-date]');
    await days.first().waitFor();
    // One Tab stop for the month: today's.
    await expect(days.evaluateAll((els) => els.filter((e) => (e as HTMLElement).tabIndex === 0).map((e) => e.getAttribute('data-date')))).resolves.toEqual(['2025-06-20']);
    await page.getByRole('button', { name: 'Previous month' }).focus();
    // Past "Next month", disabled in the current month.
    await page.keyboard.press('Tab');
    const name = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label'));
    await expect(name()).resolves.toBe('Friday, June 20: Goal Met, 108%');
    // [key, the day's name after it]
    const walk: Array<[string, string]> = [
      ['ArrowLeft', 'Thursday, June 19: Goal Met, 108%'],
      ['ArrowUp', 'Thursday, June 12: Rest Day'],
      ['ArrowLeft', 'Wednesday, June 11: Goal Missed, 33%'],
      ['Home', 'Monday, June 9: Goal Met, 108%'],
      ['End', 'Sunday, June 15: Inactive Day'],
      ['ArrowDown', 'Sunday, June 22: Inactive Day'],
      ['ArrowDown', 'Sunday, June 29: Inactive Day'],
      // Nothing past the month's last day.
      ['ArrowDown', 'Sunday, June 29: Inactive Day'],
      ['ArrowLeft', 'Saturday, June 28: Inactive Day'],
      ['ArrowLeft', 'Friday, June 27: Future'],
    ];
    for (const [key, expected] of walk) {
      await page.keyboard.press(key);
      await expect(name(), key).resolves.toBe(expected);
    }
    // The Tab stop follows the last day walked to; Enter opens an active day.
    await expect(days.evaluateAll((els) => els.filter((e) => (e as HTMLElement).tabIndex === 0).length)).resolves.toBe(1);
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowLeft', 'ArrowLeft', 'ArrowLeft']) await page.keyboard.press(key);
    await expect(name()).resolves.toBe('Tuesday, June 10: Goal Met, 108%');
    await page.keyboard.press('Enter');
    await page.locator('[data-testid="period-dialog"]').waitFor();
  });

  it('a limit day without data is named so, not 0 %', async () => {
    await open('#/screen-time/7');
    const day = page.locator('[data-testid="calendar"] [data-date="2025-06-04"]');
    await expect(day.getAttribute('aria-label')).resolves.toBe('Wednesday, June 4: No Data');
    await expect(page.locator('[data-testid="calendar"] [data-date="2025-06-03"]').getAttribute('aria-label')).resolves.toBe('Tuesday, June 3: Over Limit, 125%');
  });
});
