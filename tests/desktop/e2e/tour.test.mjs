// A tour of every screen of the page through the real program over a seeded
// month, in the light and the dark theme: each route of the main window and
// each overlay window, photographed into the desktop artefacts once the page
// shows that screen's own content (never a loading state or a placeholder).
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import {
  clickText,
  dataDir,
  inWindow,
  invokeOk,
  makeHome,
  navigate,
  pageText,
  parkPointer,
  photograph,
  POMODORO_OVERLAY_TITLES,
  screenshotWindow,
  startSession,
  visibleWindow,
  waitFor,
  windowsTitled,
  writeFile,
} from './harness.mjs';
import { SETTINGS } from './seeds/daily-day.mjs';
import { changelogServer, openProbes, PROBES, seedExportRange, seedGoalMonth, seedTodaysUse, writeProbeEntries } from './stand-ins.mjs';

const count = (driver, selector) => driver.executeScript('return document.querySelectorAll(arguments[0]).length', selector);
const has = (selector) => async (driver) => (await count(driver, selector)) > 0;
// Headings may be drawn in capitals.
const says = (text) => async (driver) => (await pageText(driver)).toLowerCase().includes(text.toLowerCase());
const visible = async (title) => (await windowsTitled(title)).length > 0;

const both = (...checks) => async (driver) => {
  for (const check of checks) if (!(await check(driver))) return false;
  return true;
};

/**
 * The main window's routes in the order a user might visit them (the
 * application detail shows the summary the dashboard loaded, and the
 * dashboard loads anew when entered from another screen): name, route, the
 * screen's own element, and what only that screen draws once loaded.
 */
const ROUTES = (ids) => [
  ['onboarding', '#/onboarding', 'OnboardingPage', says('Tracking your apps and activity')],
  // The goal tab counts the one minimum goal, met today.
  ['dashboard', '#/', 'DashboardPage', both(has('[data-testid="app-name"]'), says('Goals 1 /1'))],
  ['app-detail-browser', '#/app/Firefox?domain=github.com', 'AppDetailPage', has('[data-testid="session-row"]')],
  ['app-detail-ide', '#/app/Code', 'AppDetailPage', has('[data-testid="session-row"]')],
  ['timeline', '#/timeline', 'TimelinePage', has('[data-testid="timeline-session"]')],
  ['history', '#/history', 'HistoryPage', has('[data-testid="history-day"]')],
  ['screen-time', '#/screen-time', 'ScreenTimePage', has('[data-goal]')],
  ['limit-detail', `#/screen-time/${ids.limit}`, 'LimitDetailPage', has('[data-testid="calendar"] [data-status]')],
  ['goals', '#/goals', 'GoalsPage', has('[data-goal]')],
  ['goal-detail', `#/goals/${ids.goal}`, 'GoalDetailPage', has('[data-testid="stats"]')],
  ['pomodoro', '#/pomodoro', 'PomodoroPage', says('Ready to Focus')],
  ['pomodoro-history', '#/pomodoro/history', 'PomodoroHistoryPage', has('[data-session]')],
  ['export', '#/export', 'ExportPage', says('days recorded')],
  ['updates', '#/updates', 'UpdatesPage', says('New version available!')],
  ['settings', '#/settings', 'SettingsPage', says('Break Reminders')],
];

/** Fails unless the page shows `screen` done loading: its element, its content, no loading text, no stand-in. */
async function assertShown(driver, name, screen, ready) {
  const shown = async () =>
    (await count(driver, `[data-screen="${screen}"]:not([data-loading])`)) > 0 && (await ready(driver)) && !/Loading|not built yet/.test(await pageText(driver));
  try {
    await waitFor(`${name} drawn`, shown);
  } catch (error) {
    throw new Error(`${error.message}; the page reads: ${(await pageText(driver)).slice(0, 600)}`);
  }
}

for (const theme of ['light', 'dark']) {
  describe(`a tour of every screen in the ${theme} theme`, () => {
    let home;
    let session;
    let driver;
    let probes;
    let updates;
    const ids = {};

    before(async () => {
      home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
      writeProbeEntries(home.home);
      writeFile(join(dataDir(home.home), 'settings.json'), JSON.stringify(SETTINGS));
      updates = await changelogServer();
      home.env.TAMRIX_UPDATE_SERVER = updates.url;
      session = await startSession(home.env);
      driver = session.driver;
      await seedGoalMonth(home.home);
      await seedTodaysUse(home.home);
      await seedExportRange(home.home);
      const create = (input) => invokeOk(driver, 'goals_create', { input: { targetType: 'app', period: 'daily', ...input } });
      ids.limit = (await create({ name: 'Less video', type: 'limit', targetValue: 'org.mozilla.firefox', targetDisplayName: 'Firefox',
        subTarget: 'youtube.com', subTargetDisplayName: 'youtube.com', limitMs: 1800000 })).id;
      ids.goal = (await create({ name: 'Code an hour', type: 'minimum', targetValue: 'com.microsoft.VSCode', targetDisplayName: 'Code', limitMs: 3600000 })).id;
      // One pomodoro, ended early, for the history.
      await invokeOk(driver, 'pomodoro_start', { input: { durationSeconds: 600, breakSeconds: 300, longBreakSeconds: 900, sessionsBeforeLongBreak: 4, allowedTargets: [] } });
      await invokeOk(driver, 'pomodoro_stop');
      await invokeOk(driver, 'pomodoro_dismiss');
      // The stand-in programs come last: in front during the pomodoro above, one would have been blocked.
      probes = await openProbes();
    });

    after(async () => {
      await probes?.close();
      await session?.stop();
      updates?.close();
      home?.remove();
    });

    test('every route of the main window', async () => {
      assert.equal(await driver.executeScript('return matchMedia("(prefers-color-scheme: dark)").matches'), theme === 'dark');
      await invokeOk(driver, 'window_show');
      await parkPointer(driver);
      const main = await waitFor('the main window', () => visibleWindow('Tamrix'));
      for (const [name, route, screen, ready] of ROUTES(ids)) {
        await navigate(driver, route);
        await assertShown(driver, name, screen, ready);
        await photograph(driver, `tour-${name}-${theme}.png`, main);
      }
    });

    test('every overlay window', async () => {
      const pomodoro = { durationSeconds: 600, breakSeconds: 300, longBreakSeconds: 900, sessionsBeforeLongBreak: 4,
        allowedTargets: [{ type: 'app', value: PROBES.editor.id, displayName: PROBES.editor.name }] };
      await probes.activate('editor');
      await invokeOk(driver, 'pomodoro_start', { input: pomodoro });
      await probes.activate('game');
      await waitFor('the pomodoro overlay', () => visibleWindow(...POMODORO_OVERLAY_TITLES));
      await inWindow(driver, '/pomodoro-overlay', () => assertShown(driver, 'pomodoro overlay', 'PomodoroOverlay', says(`${PROBES.game.name} is blocked`)));
      await screenshotWindow(`tour-pomodoro-overlay-${theme}.png`, ...POMODORO_OVERLAY_TITLES);
      // What the overlay's Done does, asked of the core directly.
      await invokeOk(driver, 'pomodoro_stop');
      await invokeOk(driver, 'pomodoro_dismiss');
      await invokeOk(driver, 'window_hide_overlay');
      await waitFor('the pomodoro overlay hidden', async () => !(await visibleWindow(...POMODORO_OVERLAY_TITLES)));

      // Thirty minutes of the video today against a quarter of an hour.
      await invokeOk(driver, 'goals_create', {
        input: { name: 'Less probe video', type: 'limit', targetType: 'app', targetValue: PROBES.video.id, targetDisplayName: PROBES.video.name,
          limitMs: 900000, period: 'daily', allowExtensions: true },
      });
      await probes.activate('video');
      await waitFor('the limit overlay', () => visible('Limit Reached'));
      await inWindow(driver, '/limit-overlay', () => assertShown(driver, 'limit overlay', 'LimitOverlay', says('+5 more minutes')));
      await screenshotWindow(`tour-limit-overlay-${theme}.png`, 'Limit Reached');
      await probes.activate('editor');
      await waitFor('the limit overlay hidden', async () => !(await visible('Limit Reached')));

      await invokeOk(driver, 'window_show_updates');
      await waitFor('the update window', () => visible('Software Update'));
      await inWindow(driver, '/update-window', () => assertShown(driver, 'update window', 'UpdateWindow', says('New version available!')));
      await screenshotWindow(`tour-update-window-${theme}.png`, 'Software Update');
      await inWindow(driver, '/update-window', () => clickText(driver, 'Later', { hidesWindow: true }));
      await waitFor('the update window closed', async () => (await windowsTitled('Software Update', { visibleOnly: false })).length === 0);
    });
  });
}
