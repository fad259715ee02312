// The daily screens through the real program: a seeded day in the program's
// own database, the dashboard, an application's detail opened from it and
// left again, the timeline and the history, each checked against the seed and
// photographed in the light and the dark appearance at the default size.
import assert from 'node:assert/strict';
import { after, before, describe, test } from './bounds.mjs';
import { invoke, photograph, seededDataHome, startSession, visibleWindow, waitFor } from './harness.mjs';
import { EXPECTED, HOSTILE_PROJECT, HOSTILE_TITLE, SETTINGS, seedDay } from './seeds/daily-day.mjs';

// The seed is written in local time; the program runs in the same zone.
process.env.TZ = 'Europe/Berlin';

const pad = (n) => String(n).padStart(2, '0');
const localDate = (d) => `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
const TODAY = localDate(new Date());

/** The commands these screens read, with arguments that make each answer. */
const COMMANDS = [
  ['tracker_get_today_summary', {}],
  ['tracker_get_daily_summary', { date: TODAY }],
  ['tracker_get_range_summary', { startDate: TODAY, endDate: TODAY }],
  ['tracker_get_productivity_score', { startDate: TODAY, endDate: TODAY }],
  ['tracker_get_context_switch_stats', { startDate: TODAY, endDate: TODAY }],
  ['tracker_get_timeline', { startDate: TODAY, endDate: TODAY }],
  ['tracker_get_history', { days: 14 }],
  ['tracker_get_app_events', { bundleId: 'org.mozilla.firefox', options: { bundleId: 'org.mozilla.firefox' } }],
  ['browser_get_today_tabs', { bundleId: 'org.mozilla.firefox', limit: 200 }],
  ['browser_get_tabs_for_domain', { domain: 'github.com', limit: 100 }],
  ['project_get_sessions', { projectName: 'tamrix', bundleId: 'com.microsoft.VSCode', limit: 100 }],
  ['category_get_all', {}],
  ['goals_get_all_progress', {}],
  ['goals_get_all_progress_for_dates', { startDate: TODAY, endDate: TODAY }],
];

const DASHBOARD = ['tracker_get_today_summary', 'tracker_get_productivity_score', 'tracker_get_context_switch_stats', 'goals_get_all_progress'];
const DETAIL = ['tracker_get_app_events', 'browser_get_today_tabs', 'browser_get_tabs_for_domain', 'category_get_all'];

/** A data folder with the day seeded. */
const seededHome = () => seededDataHome((db) => seedDay(db, TODAY), SETTINGS);

async function missingCommands(driver) {
  const missing = [];
  for (const [command, args] of COMMANDS) {
    const answer = await invoke(driver, command, args);
    if (answer.error?.startsWith(`Command ${command} not found`)) missing.push(command);
  }
  return missing;
}

const script = (driver, body, ...args) => driver.executeScript(body, ...args);
const texts = (driver, selector) =>
  script(driver, 'return [...document.querySelectorAll(arguments[0])].map((e) => e.innerText.trim())', selector);
const hash = (driver) => script(driver, 'return window.location.hash');
const go = (driver, target) => script(driver, 'window.location.hash = arguments[0]', target);
const click = (driver, selector, index = 0) =>
  script(driver, 'document.querySelectorAll(arguments[0])[arguments[1]].click()', selector, index);
const clickText = (driver, selector, text) =>
  script(
    driver,
    'const el = [...document.querySelectorAll(arguments[0])].find((e) => e.innerText.trim() === arguments[1]); el.click(); return !!el',
    selector,
    text,
  );

/** Runs the program on a seeded day; `null` session when the build lacks a report command. */
async function programOnSeededDay(extraEnv = {}) {
  const home = await seededHome();
  Object.assign(home.env, extraEnv);
  const session = await startSession(home.env);
  const window = await waitFor('the main window on screen', () => visibleWindow('Tamrix'));
  const missing = await missingCommands(session.driver);
  return { home, session, window, missing };
}

/**
 * The hooks of one program run for a describe block; its tests read
 * `session` and `window` from the result. `lacks(t, commands)` skips the test
 * `t`, naming them, when this build lacks any of the commands it reads.
 */
function seededRun(extraEnv = {}) {
  const run = { session: null, window: null, home: null, missing: [] };
  run.lacks = (t, commands = COMMANDS.map(([name]) => name)) => {
    const lacking = commands.filter((name) => run.missing.includes(name));
    if (lacking.length) t.skip(`report commands missing from this build: ${lacking.join(', ')}`);
    return lacking.length > 0;
  };
  before(async () => {
    Object.assign(run, await programOnSeededDay(extraEnv));
  });
  after(async () => {
    await run.session?.stop();
    run.home?.remove();
  });
  return run;
}

describe('the daily screens over a seeded day', { concurrency: false }, () => {
  const run = seededRun();

  test('the dashboard shows the seeded day', async (t) => {
    if (run.lacks(t, DASHBOARD)) return;
    const { driver } = run.session;
    await go(driver, '#/');
    await waitFor('the application rows', async () => (await texts(driver, '[data-testid="app-name"]')).length === EXPECTED.apps.length);
    assert.equal((await texts(driver, '[data-testid="total-active"]'))[0], EXPECTED.total);
    assert.deepEqual(await texts(driver, '[data-testid="app-name"]'), EXPECTED.apps.map(([name]) => name));
    assert.deepEqual(await texts(driver, '[data-testid="app-duration"]'), EXPECTED.apps.map(([, shown]) => shown));
    const usage = (await texts(driver, '[data-testid="usage-row"]')).map((row) => row.split('\n')[1]);
    assert.deepEqual(usage, EXPECTED.topUsage);
    assert.ok(await script(driver, 'return document.querySelectorAll(\'[data-testid="activity-chart"] .recharts-bar-rectangle path\').length > 0'));
    // The hostile project name is text: no element made from it, nothing run.
    assert.equal(await script(driver, 'return document.querySelectorAll("#root b[onmouseover], #root img[src=x]").length'), 0);
    assert.equal(await script(driver, 'return window.__pwned ?? null'), null);
    await photograph(driver, 'daily-dashboard-light.png', run.window);

    await script(driver, `[...document.querySelectorAll('[data-testid="top-usage"] button')].find((b) => b.innerText.startsWith('Goals')).click()`);
    const goals = await waitFor('the Goals tab', async () => {
      const rows = await texts(driver, '[data-testid="goal-row"]');
      return rows.length ? rows : null;
    });
    assert.equal(goals.length, 1, 'the minimum goal in the Goals tab');
    assert.ok(goals[0].includes(EXPECTED.goal.name), goals[0]);
  });

  test('an application detail opens from the dashboard and goes back to it', async (t) => {
    if (run.lacks(t, [...DASHBOARD, ...DETAIL])) return;
    const { driver } = run.session;
    await go(driver, '#/');
    await waitFor('the browser row', () => script(driver, 'return !!document.querySelector(\'[data-bundle-id="org.mozilla.firefox"] [data-testid="expand"]\')'));
    await click(driver, '[data-bundle-id="org.mozilla.firefox"] [data-testid="expand"]');
    const domains = await waitFor('the domains', async () => {
      const rows = await texts(driver, '[data-testid="sub-app-row"]');
      return rows.length ? rows : null;
    });
    assert.deepEqual(domains.map((row) => row.split('\n')[0]), EXPECTED.firefoxDomains);
    await click(driver, '[data-testid="sub-app-row"]', 0);
    await waitFor('the detail of github.com', async () => (await hash(driver)) === '#/app/Firefox?domain=github.com');
    await waitFor('its session', async () => (await texts(driver, '[data-testid="session-row"]')).length === 1);
    assert.match((await texts(driver, '[data-testid="domain-panel"]'))[0], /1 session • 40m total/);
    await photograph(driver, 'daily-app-detail-light.png', run.window);

    await click(driver, 'button[title="Back"]');
    await waitFor('the dashboard again', async () => (await hash(driver)) === '#/');
    await waitFor('the rows again', async () => (await texts(driver, '[data-testid="app-name"]')).length === EXPECTED.apps.length);
    // The expanded browser row is kept while the window lives.
    assert.equal((await texts(driver, '[data-testid="sub-app-row"]')).length, EXPECTED.firefoxDomains.length);

    // The whole browser: both tabs, the hostile title as a plain title text.
    await click(driver, '[data-bundle-id="org.mozilla.firefox"] [data-row-action]');
    await waitFor('the detail of Firefox', async () => (await hash(driver)) === '#/app/Firefox');
    await waitFor('both tabs', async () => (await texts(driver, '[data-testid="session-row"]')).length === 2);
    assert.ok(await script(driver, 'return [...document.querySelectorAll("[title]")].some((e) => e.title === "Page title: " + arguments[0])', HOSTILE_TITLE));
    assert.equal(await script(driver, 'return window.__pwned ?? null'), null);
    await click(driver, 'button[title="Back"]');
    await waitFor('the dashboard once more', async () => (await hash(driver)) === '#/');
  });

  test('the timeline lists the day under its hours', async (t) => {
    if (run.lacks(t, ['tracker_get_timeline'])) return;
    const { driver } = run.session;
    await clickText(driver, 'aside a', 'Timeline');
    await waitFor('the timeline route', async () => (await hash(driver)) === '#/timeline');
    // The list draws its first row, measures it, then the rest.
    await waitFor('the groups', async () => (await texts(driver, '[data-testid="timeline-heading"]')).length === EXPECTED.timelineHours.length);
    // The heading of the hour the test runs in carries " (now)".
    const headings = await texts(driver, '[data-testid="timeline-heading"]');
    assert.ok(headings.filter((h) => h.endsWith(' (now)')).length <= 1, JSON.stringify(headings));
    assert.deepEqual(headings.map((h) => h.replace(/ \(now\)$/, '')), EXPECTED.timelineHours);
    const sessions = await texts(driver, '[data-testid="timeline-session"]');
    assert.equal(sessions.length, EXPECTED.timelineSessions);
    assert.ok(sessions.some((s) => s.includes('420 keys') && s.includes('tamrix')));
    assert.ok(sessions.some((s) => s.includes(HOSTILE_PROJECT)));
    await photograph(driver, 'daily-timeline-light.png', run.window);
  });

  test('the history lists the day and opens it on the dashboard', async (t) => {
    if (run.lacks(t, [...DASHBOARD, 'tracker_get_history'])) return;
    const { driver } = run.session;
    await go(driver, '#/history');
    const days = await waitFor('the day', async () => {
      const rows = await texts(driver, '[data-testid="history-day"]');
      return rows.length ? rows : null;
    });
    assert.equal(days.length, 1);
    for (const part of ['Today', EXPECTED.total, EXPECTED.history.apps, EXPECTED.history.keys, EXPECTED.history.clicks]) {
      assert.ok(days[0].includes(part), `${part} in ${JSON.stringify(days[0])}`);
    }
    await photograph(driver, 'daily-history-light.png', run.window);
    await click(driver, '[data-testid="history-day"]');
    await waitFor('the dashboard of that day', async () => (await hash(driver)) === '#/');
    await waitFor('its rows', async () => (await texts(driver, '[data-testid="app-name"]')).length === EXPECTED.apps.length);
  });
});

describe('the daily screens in the dark appearance', { concurrency: false }, () => {
  const run = seededRun({ GTK_THEME: 'Adwaita:dark' });

  test('each screen is drawn with the dark tokens', async (t) => {
    if (run.lacks(t)) return;
    const { driver } = run.session;
    assert.equal(await script(driver, "return getComputedStyle(document.documentElement).getPropertyValue('--background').trim()"), '0 0% 6%');
    const screens = [
      ['#/', '[data-testid="app-name"]', 'daily-dashboard-dark.png'],
      ['#/app/Firefox?domain=github.com', '[data-testid="session-row"]', 'daily-app-detail-dark.png'],
      ['#/timeline', '[data-testid="timeline-heading"]', 'daily-timeline-dark.png'],
      ['#/history', '[data-testid="history-day"]', 'daily-history-dark.png'],
    ];
    for (const [target, ready, name] of screens) {
      await go(driver, target);
      await waitFor(`${target} drawn`, async () => (await texts(driver, ready)).length > 0);
      await photograph(driver, name, run.window);
    }
  });
});
