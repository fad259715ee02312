/**
 * The pomodoro, overlay, settings, onboarding, export and update screens of
 * the built page in Chromium, against the stand-in shell: what each screen
 * sends for the user's clicks and what it draws for the core's answers.
 */
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { settings } from '../records';
import { launchBrowser, type Browser } from './chromium';
import { FIREFOX, pomodoroState } from './screen-fixtures';
import type { StandInWindow } from './stand-in-shell';

let browser: Browser;
let page: Page;

beforeAll(async () => {
  browser = await launchBrowser();
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  for (const old of browser.context.pages()) await old.close();
  page = await browser.context.newPage();
});

interface OpenOptions {
  answers?: Record<string, unknown>;
  /** Local storage of the page before it boots; each key's text, or null to leave it out. */
  storage?: Record<string, string | null>;
}

async function open(hash: string, { answers = {}, storage = {} }: OpenOptions = {}) {
  await page.addInitScript(
    ([answers, storage]) => {
      const w = window as unknown as StandInWindow;
      w.__answers = Object.assign(w.__answers ?? {}, answers);
      // Only at the first load of this tab, so a reload keeps what the page wrote.
      if (!sessionStorage.getItem('seeded')) {
        localStorage.clear();
        for (const [key, text] of Object.entries(storage)) if (text !== null) localStorage.setItem(key, text);
        sessionStorage.setItem('seeded', '1');
      }
    },
    [answers, storage] as const,
  );
  await page.goto(`${browser.origin}/index.html${hash}`);
  await page.waitForFunction(() => !document.getElementById('loading-screen'));
  await page.waitForSelector('[data-screen]');
  // Read texts as written, not as drawn in capitals (CSSOM is not subject to the page's policy).
  await page.evaluate(() => {
    const sheet = document.styleSheets[0];
    sheet.insertRule('* { text-transform: none !important; }', sheet.cssRules.length);
  });
}

const answer = (command: string, value: unknown) =>
  page.evaluate(([c, v]) => ((window as unknown as StandInWindow).__answers[c] = v), [command, value] as const);
const emit = (event: string, payload?: unknown) =>
  page.evaluate(([e, p]) => (window as unknown as StandInWindow).__emit(e, p), [event, payload] as const);
const sent = (command: string) =>
  page.evaluate((c) => (window as unknown as StandInWindow).__shellCalls.filter((call) => call.command === c).map((call) => call.args), command);
const release = (command: string) => page.evaluate((c) => (window as unknown as StandInWindow).__release(c), command);
const forget = () => page.evaluate(() => ((window as unknown as StandInWindow).__shellCalls.length = 0));
const text = async (selector: string) => (await page.locator(selector).innerText()).replace(/\s+/g, ' ').trim();
const button = (name: string | RegExp) => page.getByRole('button', { name, exact: typeof name === 'string' });
const storedConfig = () => page.evaluate(() => JSON.parse(localStorage.getItem('tamrix_pomodoro_config') ?? 'null'));

async function eventually<T>(read: () => Promise<T>, expected: T) {
  await expect.poll(read, { timeout: 5000 }).toEqual(expected);
}

describe('pomodoro timer screen', () => {
  const tracked = {
    tracker_get_all_apps: [
      { bundleId: 'org.mozilla.firefox', appName: 'Firefox', isBrowser: true, isIde: false },
      { bundleId: 'com.example.editor', appName: 'Editor', isBrowser: false, isIde: false },
    ],
    tracker_get_sub_apps: [
      { subApp: 'github.com', totalDurationMs: 720_000, sessionCount: 3 },
      { subApp: 'docs.rs', totalDurationMs: 60_000, sessionCount: 1 },
    ],
    pomodoro_get_state: pomodoroState({ status: 'idle' }),
    pomodoro_get_custom_apps: [],
  };

  it.each([
    ['no stored configuration', null, '25:00', true],
    ['stored text that is not JSON', '{oops', '25:00', true],
    [
      'damaged fields falling back one by one',
      JSON.stringify({ durationSeconds: -5, breakSeconds: 'x', allowedTargets: [{ type: 'bogus' }, { type: 'category', value: 'Design', displayName: 'Design' }] }),
      '25:00',
      false,
    ],
    ['a stored allow list', JSON.stringify({ durationSeconds: 600, allowedTargets: [FIREFOX] }), '10:00', false],
  ])('starts from %s', async (_, stored, clock, startDisabled) => {
    await open('#/pomodoro', { answers: tracked, storage: { tamrix_pomodoro_config: stored } });
    await eventually(() => text('[data-testid="pomodoro-clock"]'), clock);
    await expect(text('[data-screen="PomodoroPage"]')).resolves.toContain('Ready to Focus');
    await expect(button('Start Focus').isDisabled()).resolves.toBe(startDisabled);
  });

  it('allows a whole app, narrows it to a domain, drops it; a tab switch clears the tab left', async () => {
    await open('#/pomodoro', { answers: tracked });
    const firefox = page.locator('[data-app="org.mozilla.firefox"]');
    const count = () => text('[data-testid="allowed-count"]');

    await firefox.getByRole('button', { name: 'Firefox' }).click();
    await eventually(count, '1');
    await expect(button('Start Focus').isDisabled()).resolves.toBe(false);
    await expect(storedConfig()).resolves.toMatchObject({ allowedTargets: [FIREFOX] });

    await firefox.getByTitle('Expand sub-apps').click();
    await firefox.getByText('github.com').waitFor();
    await expect(firefox.innerText()).resolves.toContain('12m');
    // The whole application is allowed, so every domain is ticked.
    await expect(firefox.locator('input[type=checkbox]:checked').count()).resolves.toBe(2);
    await firefox.getByText('github.com').click();
    await eventually(async () => (await storedConfig()).allowedTargets, [{ ...FIREFOX, subTargets: ['github.com'] }]);
    await expect(firefox.innerText()).resolves.toContain('1 selected');
    await firefox.getByText('github.com').click();
    await eventually(count, '0');

    // A search finds the browser by a loaded domain and opens it.
    await page.getByPlaceholder('Search apps...').fill('docs');
    await eventually(() => page.locator('[data-app]').count(), 1);
    await expect(firefox.innerText()).resolves.toContain('docs.rs');
    await page.getByPlaceholder('Search apps...').fill('zzz');
    await page.getByText('No apps found matching "zzz"').waitFor();
    await button('Clear search').click();

    await page.locator('[data-app="com.example.editor"]').getByRole('button', { name: 'Editor' }).click();
    await eventually(count, '1');
    await page.getByRole('radio', { name: 'Categories' }).click();
    await eventually(count, '0');
    await page.locator('[data-category="Design"]').click();
    await eventually(count, '1');
    await page.getByRole('radio', { name: 'Apps' }).click();
    await eventually(count, '0');
  });

  it('Start Focus starts with the stored configuration and hides the window; a failed start keeps it', async () => {
    const config = { durationSeconds: 600, breakSeconds: 300, longBreakSeconds: 900, sessionsBeforeLongBreak: 2, allowedTargets: [FIREFOX] };
    await open('#/pomodoro', { answers: tracked, storage: { tamrix_pomodoro_config: JSON.stringify(config) } });
    await button('Start Focus').click();
    await eventually(() => sent('window_hide'), [{}]);
    await expect(sent('pomodoro_start')).resolves.toEqual([{ input: config }]);

    await forget();
    await answer('pomodoro_start', { __reject: 'input: bad' });
    await button('Start Focus').click();
    await eventually(async () => (await sent('pomodoro_start')).length, 1);
    await new Promise((r) => setTimeout(r, 300));
    await expect(sent('window_hide')).resolves.toEqual([]);
  });

  it('a running pomodoro brings its own configuration, its controls and a read-only allow list', async () => {
    const running = pomodoroState({ remainingSeconds: 299, completedSessions: 1, currentSessionNumber: 2 }, { durationSeconds: 2700 });
    await open('#/pomodoro', { answers: { ...tracked, pomodoro_get_state: running } });
    await eventually(() => text('[data-testid="pomodoro-clock"]'), '04:59');
    const screen = () => text('[data-screen="PomodoroPage"]');
    await expect(screen()).resolves.toContain('Focusing');
    await expect(screen()).resolves.toContain('Session 2/4');
    await expect(storedConfig()).resolves.toMatchObject({ durationSeconds: 2700, allowedTargets: [FIREFOX] });
    await expect(button('Settings').isDisabled()).resolves.toBe(true);
    await expect(page.getByPlaceholder('Search apps...').count()).resolves.toBe(0);
    const dots = await page.locator('[title^="Session "]').evaluateAll((els) => els.map((e) => e.getAttribute('title')));
    expect(dots).toEqual(['Session 1: Completed', 'Session 2: Current', 'Session 3: Pending', 'Session 4: Pending']);

    await answer('pomodoro_pause', { ...running, status: 'paused' });
    await button('Pause').click();
    await eventually(async () => (await screen()).includes('Paused') && (await button('Resume').count()) === 1, true);

    await emit('pomodoro:statusChanged', { ...running, status: 'break', remainingSeconds: 120, isLongBreak: true });
    await eventually(async () => (await screen()).includes('Long Break'), true);
    await expect(button('Skip Break').count()).resolves.toBe(1);
    await button('End').click();
    await eventually(async () => (await sent('pomodoro_stop')).length, 1);
  });

  it('removing a custom app that was allowed drops it from the allow list', async () => {
    const custom = { id: 1, bundleId: 'probe-game', appName: 'Probe Game', appPath: '/x/probe-game.desktop', createdAt: 1 };
    await open('#/pomodoro', {
      answers: { ...tracked, pomodoro_get_custom_apps: [custom], pomodoro_remove_custom_app: true },
      storage: { tamrix_pomodoro_config: JSON.stringify({ allowedTargets: [{ type: 'app', value: 'probe-game', displayName: 'Probe Game' }, FIREFOX] }) },
    });
    const row = page.locator('[data-app="probe-game"]');
    await expect(row.innerText()).resolves.toContain('Custom');
    await row.hover();
    await row.getByTitle('Remove custom app').click();
    await eventually(() => row.count(), 0);
    await expect(storedConfig()).resolves.toMatchObject({ allowedTargets: [FIREFOX] });
  });
});

describe('pomodoro history', () => {
  it('totals, entries and an expanded session with its intervals and grouped apps', async () => {
    const at = (h: number, m: number, s = 0) => new Date(2025, 2, 5, h, m, s).getTime();
    await open('#/pomodoro/history', {
      answers: {
        pomodoro_get_sessions: [
          { id: 2, startTime: at(14, 0), endTime: at(14, 3), completedSessions: 0, actualFocusMs: 150_000, actualBreakMs: 0, status: 'cancelled' },
          { id: 1, startTime: at(10, 0), endTime: at(10, 52, 30), completedSessions: 2, actualFocusMs: 3_000_000, actualBreakMs: 150_000, status: 'completed' },
        ],
        pomodoro_get_session_intervals: [
          { id: 1, type: 'focus', status: 'completed', startTime: at(10, 0), endTime: at(10, 25), actualMs: 1_500_000 },
          { id: 2, type: 'short_break', status: 'skipped', startTime: at(10, 25), endTime: at(10, 27, 30), actualMs: 150_000 },
        ],
        pomodoro_get_session_app_usage: [
          { id: 1, bundleId: 'com.example.editor', appName: 'Editor', subApp: null, startTime: at(10, 1), endTime: at(10, 10), durationMs: 540_000, wasBlocked: false },
          { id: 2, bundleId: 'org.mozilla.firefox', appName: 'Firefox', subApp: 'github.com', startTime: at(10, 0, 30), endTime: at(10, 1), durationMs: 30_000, wasBlocked: true },
          { id: 3, bundleId: 'org.mozilla.firefox', appName: 'Firefox', subApp: 'news.example', startTime: at(10, 11), endTime: at(10, 12), durationMs: 60_500, wasBlocked: false },
        ],
      },
    });
    const screen = () => text('[data-screen="PomodoroHistoryPage"]');
    await eventually(async () => (await screen()).includes('Sessions (2)'), true);
    const totals = await screen();
    expect(totals).toMatch(/1\s*Completed\s*1\s*Cancelled\s*52m 30s\s*Total Focus/);
    const first = page.locator('[data-session="1"]');
    await expect(first.innerText()).resolves.toMatch(/2 sessions · 50m focus \/ 2m 30s break[\s\S]*52m 30s actual[\s\S]*Wed, Mar 5 at 10:00 AM - 10:52 AM/);

    await page.getByRole('button', { name: 'Cancelled', exact: true }).click();
    await eventually(async () => (await screen()).includes('Sessions (1)'), true);
    await page.getByRole('button', { name: 'All', exact: true }).click();

    await first.locator('button').first().click();
    await first.getByText('Session Intervals').waitFor();
    // Loaded intervals replace the session row's figures.
    await eventually(() => first.locator('button').first().innerText(), expect.stringContaining('25m focus / 2m 30s break'));
    await expect(first.innerText()).resolves.toMatch(/Short Break\s*Skipped/);
    const groups = await first.locator('[data-usage]').evaluateAll((els) => els.map((e) => (e as HTMLElement).innerText.replace(/\s+/g, ' ').trim()));
    // Ordered by first use; blocked and allowed records make the browser "Allowed"; the editor's only "(main)" group has no rows.
    expect(groups).toEqual(['Firefox Allowed 1m 31s github.com 30s news.example 1m 0s', 'Editor Allowed 9m 0s']);
  });
});

describe('pomodoro overlay', () => {
  it('counts down from the core\'s ticks, with the minutes left and the blocked application', async () => {
    await open('#/pomodoro-overlay', { answers: { pomodoro_get_state: { __reject: 'no state yet' } } });
    const overlay = () => text('[data-screen="PomodoroOverlay"]');
    // Before the first state: the defaults.
    await eventually(() => text('[data-testid="countdown"]'), '0:00');
    await expect(overlay()).resolves.toMatch(/Last minute![\s\S]*Session 1 of 4[\s\S]*This app is blocked/);

    for (const [remaining, countdown, line] of [
      [1500, '25:00', '25 min until break'],
      [61, '1:01', '2 min until break'],
      [60, '1:00', 'Last minute!'],
      [0, '0:00', 'Last minute!'],
    ] as const) {
      await emit('pomodoro:statusChanged', pomodoroState({ remainingSeconds: remaining, completedSessions: 2, currentSessionNumber: 3 }));
      await eventually(() => text('[data-testid="countdown"]'), countdown);
      await expect(overlay()).resolves.toContain(line);
    }
    const dots = await page.locator('[data-dot]').evaluateAll((els) => els.map((e) => e.getAttribute('data-dot')));
    expect(dots).toEqual(['completed', 'completed', 'current', 'pending']);

    await emit('pomodoro:blocked', { appName: 'Code', bundleId: 'com.microsoft.VSCode', subApp: 'alpha', remainingSeconds: 0, status: 'running', isLongBreak: false });
    await eventually(() => text('[data-testid="blocked-line"]'), 'Code (alpha) is blocked');
    await emit('pomodoro:blocked', { appName: 'Break Time', bundleId: '', subApp: null, remainingSeconds: 0, status: 'break', isLongBreak: false });
    await new Promise((r) => setTimeout(r, 200));
    await expect(text('[data-testid="blocked-line"]')).resolves.toBe('Code (alpha) is blocked');

    await answer('pomodoro_skip_focus', pomodoroState({ status: 'break', remainingSeconds: 300, completedSessions: 3, currentSessionNumber: 3 }));
    await button('Start Break').click();
    await eventually(() => text('[data-testid="up-next"]'), 'Final Push');
  });

  it.each([
    ['after session 1', { currentSessionNumber: 1, completedSessions: 1 }, 'Short Break', 'Session 2'],
    ['after session 3 of 4', { currentSessionNumber: 3, completedSessions: 3 }, 'Short Break', 'Final Push'],
  ])('the short break %s shows what comes next', async (_, at, heading, next) => {
    await open('#/pomodoro-overlay', { answers: { pomodoro_get_state: pomodoroState({ status: 'break', remainingSeconds: 245, ...at }) } });
    await eventually(() => text('[data-testid="up-next"]'), next);
    await expect(text('[data-screen="PomodoroOverlay"]')).resolves.toMatch(new RegExp(`4:05[\\s\\S]*${heading}`));
    await button('Start Focus').click();
    await eventually(async () => (await sent('pomodoro_skip_break')).length, 1);
  });

  it('a stopped pomodoro ends on "Session Ended"; Done dismisses, then hides; idle hides', async () => {
    await open('#/pomodoro-overlay', { answers: { pomodoro_get_state: pomodoroState({ status: 'break', isLongBreak: true, remainingSeconds: 600 }) } });
    await page.getByText('Long Break', { exact: true }).waitFor();
    const stopped = pomodoroState({ status: 'completed', completedSessions: 2, totalFocusSecondsSpent: 3000, totalBreakSecondsSpent: 125 });
    await answer('pomodoro_stop', stopped);
    await button('Skip & Finish Early').click();
    await emit('pomodoro:blocked', { appName: 'Session Ended', bundleId: '', subApp: null, remainingSeconds: 0, status: 'completed', isLongBreak: false });
    await eventually(async () => await text('[data-screen="PomodoroOverlay"]'), expect.stringContaining('Session Ended Great effort today. 2 Sessions 50m Focused 2m 5s Break'));

    await forget();
    await answer('pomodoro_dismiss', { __reject: 'database is locked' });
    await button('Done').click();
    await new Promise((r) => setTimeout(r, 300));
    await expect(sent('window_hide_overlay')).resolves.toEqual([]);
    await answer('pomodoro_dismiss', pomodoroState({ status: 'idle' }));
    await button('Done').click();
    await eventually(() => sent('window_hide_overlay'), [{}]);

    await forget();
    await emit('pomodoro:statusChanged', pomodoroState({ status: 'idle' }));
    await eventually(() => sent('window_hide_overlay'), [{}]);
  });
});

describe('limit overlay', () => {
  const goal = {
    id: 7,
    name: 'Less video',
    type: 'limit',
    targetType: 'app',
    targetValue: 'com.example.video',
    targetDisplayName: 'Video',
    limitMs: 3_600_000,
    period: 'daily',
    enabled: true,
    notifyAt: [80, 100],
    allowExtensions: true,
    activeDays: [1, 2, 3, 4, 5, 6, 7],
    timeWindowStart: 32_400,
    timeWindowEnd: 61_200,
    createdAt: 1,
    updatedAt: 1,
  };
  const block = {
    goal,
    progress: { goal, currentMs: 4_500_000, percentage: 125, isExceeded: true, isAchieved: false, remainingMs: 0 },
    appName: 'Video',
    bundleId: 'com.example.video',
  };
  const payload = (over: Record<string, unknown> = {}) => ({
    goalName: 'Less video',
    goalId: 7,
    appName: 'Video',
    bundleId: 'com.example.video',
    subApp: null,
    targetType: 'app',
    targetDisplayName: 'Video',
    subTargetDisplayName: null,
    limitMs: 3_600_000,
    currentMs: 4_500_000,
    percentage: 125,
    period: 'daily',
    allowExtensions: true,
    timeWindowStart: null,
    timeWindowEnd: null,
    ...over,
  });
  const overlay = async () => await text('[data-screen="LimitOverlay"]');

  it('offers 5 more minutes twice, then none; each grant hides the overlay', async () => {
    await open('#/limit-overlay', { answers: { goals_get_current_limit_block: block, goals_get_extensions: 0 } });
    await eventually(overlay, expect.stringContaining('Limit Reached Video 1h 15m Used 1h Limit +15m Over'));
    await expect(overlay()).resolves.toContain('Screen Time: Less video Limit enforced: 09:00 - 17:00 Limit resets at midnight');
    await expect(text('[data-testid="extend"]')).resolves.toBe('+5 more minutes');
    await expect(overlay()).resolves.not.toContain('used)');

    // First extension: the button waits, then the overlay is hidden.
    await answer('goals_extend_limit', { __held: true, value: 5 });
    await page.click('[data-testid="extend"]');
    await eventually(() => text('[data-testid="extend"]'), 'Extending...');
    await expect(page.isDisabled('[data-testid="extend"]')).resolves.toBe(true);
    await release('goals_extend_limit');
    await eventually(() => sent('window_hide_limit_overlay'), [{}]);
    await expect(sent('goals_extend_limit')).resolves.toEqual([{ goalId: 7 }]);

    // Blocked again after 5 minutes more: one used.
    await answer('goals_get_extensions', 5);
    await emit('limit:blocked', payload({ currentMs: 3_960_000, percentage: 110 }));
    await eventually(overlay, expect.stringContaining('1h +5m Limit'));
    await expect(overlay()).resolves.toContain('+5 more minutes (1/2 used)');
    await expect(overlay()).resolves.not.toContain('Limit enforced');

    // A refused extension re-enables the button and keeps the overlay.
    await forget();
    await answer('goals_extend_limit', { __reject: 'database is locked' });
    await page.click('[data-testid="extend"]');
    await eventually(() => text('[data-testid="extend"]'), '+5 more minutes');
    await expect(sent('window_hide_limit_overlay')).resolves.toEqual([]);

    await answer('goals_extend_limit', 10);
    await page.click('[data-testid="extend"]');
    await eventually(() => sent('window_hide_limit_overlay'), [{}]);

    await answer('goals_get_extensions', 10);
    await emit('limit:blocked', payload({ currentMs: 4_300_000, percentage: 119.4 }));
    await eventually(() => text('[data-testid="no-extensions"]'), 'No more extensions available today');
    await expect(page.locator('[data-testid="extend"]').count()).resolves.toBe(0);
    await expect(overlay()).resolves.toContain('1h +10m Limit');
    await answer('goals_get_extensions', 10);
    await emit('limit:blocked', payload({ period: 'weekly' }));
    await eventually(() => text('[data-testid="no-extensions"]'), 'No more extensions available this week');

    await forget();
    await button('Adjust goal settings').click();
    await eventually(() => sent('window_show_goal'), [{ goalId: 7 }]);
  });

  it('turns its loading ring only while the block is asked for', async () => {
    const ring = () => page.evaluate(() => getComputedStyle(document.querySelector('[data-testid="limit-loading-ring"]')!).animationName);
    await open('#/limit-overlay', { answers: { goals_get_current_limit_block: { __held: true, value: null } } });
    await page.getByText('Loading...').waitFor();
    await expect(ring()).resolves.toBe('spin');
    // No block now: only an event brings one, so nothing on screen moves until then.
    await release('goals_get_current_limit_block');
    await eventually(ring, 'none');
    await expect(overlay()).resolves.toBe('Loading...');
  });

  it.each([
    ['100.4 %', { percentage: 100.4 }, '!', '100%'],
    ['99.6 %', { percentage: 99.6 }, '⚠️', '99%'],
    ['a category goal', { targetType: 'category', targetDisplayName: 'Entertainment', subApp: 'youtube.com', percentage: 80 }, '⚠️', '80%'],
    ['a sub-target', { subTargetDisplayName: 'youtube.com', targetDisplayName: 'Firefox', percentage: 101 }, '!', '101%'],
  ])('draws %s', async (_, over, mark, percent) => {
    await open('#/limit-overlay', { answers: { goals_get_current_limit_block: null } });
    await page.getByText('Loading...').waitFor();
    await emit('limit:blocked', payload({ allowExtensions: false, ...over }));
    await eventually(() => text('[data-testid="limit-percentage"]'), percent);
    const shown = await overlay();
    expect(shown).toContain(`${mark} ${percent}`);
    // No extensions allowed: neither the button nor the "no more" text.
    expect(shown).not.toContain('more minutes');
    expect(shown).not.toContain('No more extensions');
    if ('subApp' in over) expect(shown).toContain('Entertainment (Video (youtube.com))');
    if ('subTargetDisplayName' in over) expect(shown).toContain('youtube.com in Firefox');
  });
});

describe('settings form', () => {
  const screen = async () => await text('[data-screen="SettingsPage"]');

  it('writes break reminders only for whole minutes from 0 to 240', async () => {
    await open('#/settings', { answers: { settings_set: true } });
    const field = page.getByLabel('Remind After');
    for (const [typed, written] of [
      ['45', 2_700_000],
      ['241', null],
      ['-1', null],
      ['2.5', null],
      ['240', 14_400_000],
      ['0', 0],
    ] as const) {
      await forget();
      await field.fill(typed);
      await field.press('Enter');
      await new Promise((r) => setTimeout(r, 150));
      const writes = (await sent('settings_set')).filter((a) => a.key === 'breakReminderMs');
      expect(writes, typed).toEqual(written === null ? [] : [{ key: 'breakReminderMs', value: written }]);
    }
    // Refused text leaves the stored value in the field once it is left; 0 turns reminders off.
    await field.blur();
    await expect(field.inputValue()).resolves.toBe('0');
    await expect(screen()).resolves.toContain('Enter a number (or use quick presets)');
  });

  it('shows stored minutes rounded, highlights the matching quick button, and follows the idle select', async () => {
    await open('#/settings', {
      answers: {
        settings_set: true,
        settings_get_all: settings({ breakReminderMs: 2_730_000, onboardingCompleted: true }),
      },
    });
    await expect(page.getByLabel('Remind After').inputValue()).resolves.toBe('46');
    const highlighted = () => page.locator('button[aria-pressed="true"]').allInnerTexts();
    await expect(highlighted()).resolves.toEqual([]);
    await expect(screen()).resolves.toContain('continuously for 46 minutes without switching');
    await button('Off').click();
    await eventually(highlighted, ['Off']);
    await button('50m').click();
    await eventually(highlighted, ['50m']);

    await forget();
    await page.getByLabel('Idle Timeout').selectOption('10');
    await eventually(() => sent('settings_set'), [{ key: 'idleTimeoutMs', value: 600_000 }]);
  });

  it('switches follow successful writes only; launch at login follows the core', async () => {
    await open('#/settings', { answers: { settings_set: true, autostart_is_enabled: { __held: true, value: true } } });
    const login = page.getByRole('switch', { name: 'Open at Login' });
    await expect(login.isDisabled()).resolves.toBe(true);
    await release('autostart_is_enabled');
    await eventually(() => login.getAttribute('aria-checked'), 'true');
    await expect(screen()).resolves.toContain(
      'Click the tray icon and choose Show Tamrix to open the app. If it doesn\'t work, enable Tamrix in your desktop\'s startup applications under "com.tamrix.app.desktop", its XDG autostart entry.',
    );
    await button("your desktop's startup applications").click();
    await eventually(async () => (await sent('autostart_open_settings')).length, 1);
    await login.click();
    await eventually(() => login.getAttribute('aria-checked'), 'false');
    await expect(sent('autostart_disable')).resolves.toEqual([{}]);

    const keys = page.getByRole('switch', { name: 'Keystroke Tracking' });
    await keys.click();
    await eventually(() => keys.getAttribute('aria-checked'), 'false');
    await answer('settings_set', { __reject: "Failed to set setting 'trackMouseClicks'" });
    const clicks = page.getByRole('switch', { name: 'Track Mouse Clicks' });
    await clicks.click();
    await new Promise((r) => setTimeout(r, 300));
    await expect(clicks.getAttribute('aria-checked')).resolves.toBe('true');
  });

  it('the clear-data dialog lists what is deleted, and only the confirmation deletes', async () => {
    await open('#/settings');
    await button('Clear Data').click();
    const dialog = page.getByRole('alertdialog');
    await expect(dialog.locator('li').allInnerTexts()).resolves.toEqual([
      'All activity tracking history (sessions, events and idle periods)',
      'All Pomodoro session records',
      'All goal notifications, extensions and rest days',
    ]);
    await expect(dialog.innerText()).resolves.toContain('Your goals, category customizations and custom Pomodoro apps are kept.');
    await button('Cancel').click();
    await new Promise((r) => setTimeout(r, 200));
    await expect(sent('tracker_clear_data')).resolves.toEqual([]);
    await button('Clear Data').click();
    await button('Yes, Clear All Data').click();
    await eventually(() => sent('tracker_clear_data'), [{}]);
  });
});

describe('onboarding', () => {
  it.each([
    ['missing', false, 'Continue Without Full Tracking', 'Required'],
    ['granted', true, 'Get Started', 'Active'],
  ])('with the permission %s the finish button completes onboarding', async (_, granted, label, status) => {
    await open('#/onboarding', { answers: { permission_check: granted, settings_set: true } });
    await eventually(async () => (await text('[data-testid="tracking-card"]')).includes(status), true);
    await button(label).click();
    await eventually(() => page.evaluate(() => window.location.hash), '#/');
    await expect(sent('settings_set')).resolves.toEqual([{ key: 'onboardingCompleted', value: true }]);
  });
});

describe('export screen', () => {
  const dates = ['2025-03-07', '2025-03-06', '2025-03-05', '2025-03-04', '2025-03-03', '2025-03-02', '2025-03-01'];
  const screen = async () => await text('[data-screen="ExportPage"]');

  it('a failed export shows its text and no result', async () => {
    await open('#/export', { answers: { export_get_available_dates: dates, export_for_llm: { __reject: 'No dates in range' } } });
    await eventually(screen, expect.stringContaining('Mar 1, 2025 to Mar 7, 2025 Available: 7 days recorded'));
    await button('Generate Markdown Export').click();
    await page.locator('[data-testid="export-failed"]').waitFor();
    await expect(screen()).resolves.toContain('Export Failed 2025-03-01 to 2025-03-07 No dates in range Please try again.');
    await expect(screen()).resolves.not.toContain('Export Ready');
    await expect(sent('export_for_llm')).resolves.toEqual([{ startDate: '2025-03-01', endDate: '2025-03-07', format: 'markdown' }]);
  });

  it('shows progress, then the result; copies it and saves it under what was generated, whatever the pickers say since', async () => {
    const content = `# Activity Report\n${'x'.repeat(10_001 - 18)}`;
    await open('#/export', { answers: { export_get_available_dates: dates, export_for_llm: { __held: true, value: content } } });
    await eventually(screen, expect.stringContaining('Available: 7 days recorded'));
    await button('Generate Markdown Export').click();
    await eventually(() => button('Generating...').isDisabled(), true);
    for (const [day, percent] of [[1, '33%'], [2, '67%'], [3, '100%']] as const) {
      await emit('export:progress', { currentDay: day, totalDays: 3, currentDate: `2025-03-0${day}`, percentage: 0 });
      await eventually(screen, expect.stringContaining(`Processing 2025-03-0${day} ${percent}`));
    }
    await release('export_for_llm');
    await page.locator('[data-testid="export-result"]').waitFor();
    await expect(screen()).resolves.toContain('Export Ready 2025-03-01 to 2025-03-07 • 9.8 KB');
    await expect(text('[data-testid="export-preview"]')).resolves.toMatch(/\.\.\. \(preview truncated, 1 characters remaining\)$/);

    await button('Copy Text').click();
    await button('Copied').waitFor();
    // The shell writes the clipboard; the page hands it the whole report.
    await expect(sent('plugin:clipboard|write_text')).resolves.toEqual([{ text: content }]);
    await button('Copy Text').waitFor({ timeout: 4000 });

    // The pickers change after the export: the card, its preview and the file stay the export's.
    await page.getByRole('button', { name: 'Mar 1, 2025' }).click();
    await page.getByRole('button', { name: /March 3rd, 2025/ }).click();
    await page.getByRole('radio', { name: 'JSON' }).click();
    await eventually(screen, expect.stringContaining('Mar 3, 2025 to Mar 7, 2025'));
    await expect(screen()).resolves.toContain('Export Ready 2025-03-01 to 2025-03-07 • 9.8 KB');
    await expect(text('[data-testid="export-preview"]')).resolves.toMatch(/^# Activity Report/);
    await answer('export_save_file', false);
    await button('Download File').click();
    await eventually(async () => (await sent('export_save_file')).map((a) => a.defaultFilename), ['tamrix-export-2025-03-01-to-2025-03-07.md']);
    // A cancelled panel is no failure; a failed write is.
    await expect(page.locator('[data-testid="save-failed"]').count()).resolves.toBe(0);
    await answer('export_save_file', { __reject: 'Permission denied' });
    await button('Download File').click();
    await eventually(() => text('[data-testid="save-failed"]'), 'Failed to save file: Permission denied');
    expect((await sent('export_save_file'))[0].content).toBe(content);

    // A new export describes its own selections.
    await answer('export_for_llm', '{"days":[]}');
    await button('Generate JSON Export').click();
    await eventually(() => text('[data-testid="export-result"]'), expect.stringContaining('Export Ready 2025-03-03 to 2025-03-07 • 11 B'));
    await button('Download File').click();
    await eventually(async () => (await sent('export_save_file')).at(-1)?.defaultFilename, 'tamrix-export-2025-03-03-to-2025-03-07.json');
  });
});

describe('update screens', () => {
  const upToDate = { hasUpdate: false, currentVersion: '1.0.1', latestVersion: '1.0.1', releaseNotes: null, downloadUrl: null, error: null };

  it.each([
    ['#/updates?from=settings', '#/settings'],
    ['#/updates', '#/'],
  ])('%s goes back to %s', async (from, to) => {
    await open(from, { answers: { app_check_update: upToDate } });
    await eventually(async () => await text('[data-screen="UpdatesPage"]'), expect.stringContaining("You're up to date! v1.0.1 is the latest version Check Again"));
    await page.locator('[data-screen="UpdatesPage"] button').first().click();
    await eventually(() => page.evaluate(() => window.location.hash), to);
  });

  it('a failed check says so once, then the reason', async () => {
    await open('#/updates', { answers: { app_check_update: { ...upToDate, error: 'Failed to check for updates: Timeout was reached' } } });
    await eventually(async () => await text('[data-screen="UpdatesPage"]'), expect.stringContaining('Failed to check for updates Timeout was reached Try Again'));
  });

  it('the update window shows a newer release and "Later" asks to close it', async () => {
    await open('#/update-window', {
      answers: { app_check_update: { __held: true, value: { ...upToDate, hasUpdate: true, latestVersion: '1.2.0', releaseNotes: 'Faster reports' } } },
    });
    await page.getByText('Checking for updates...').waitFor();
    await release('app_check_update');
    await eventually(async () => await text('[data-screen="UpdateWindow"]'), expect.stringContaining('New version available! v1.0.1 v1.2.0 Faster reports Download Update Later'));
    // Chromium keeps a tab the test opened; that the real window closes is the desktop test's.
    await page.evaluate(() => {
      window.close = () => document.body.setAttribute('data-closed', 'yes');
    });
    await button('Later').click();
    await page.waitForSelector('body[data-closed="yes"]');
  });
});
