// The real program by keyboard alone, in the light and the dark theme, over a
// seeded month with one usage limit: every screen reached from the sidebar
// with Tab and Enter, a dialog opened and closed by keys with focus back on
// its opener, the calendar walked with the arrow keys, an export made.
// Each step is photographed.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { Key } from 'selenium-webdriver';
import { dataDir, invokeOk, localDate, makeHome, parkPointer, screenshotWindow, startSession, waitFor, waitForText, writeFile } from './harness.mjs';
import { SETTINGS } from './seeds/daily-day.mjs';
import { seedGoalMonth } from './stand-ins.mjs';

const LIMIT = {
  name: 'Less browsing',
  type: 'limit',
  targetType: 'app',
  targetValue: 'org.mozilla.firefox',
  targetDisplayName: 'Firefox',
  limitMs: 30 * 60_000,
  period: 'daily',
  allowExtensions: true,
  activeDays: [1, 2, 3, 4, 5, 6, 7],
  timeWindowStart: null,
  timeWindowEnd: null,
};

const press = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();
const focused = (driver) =>
  driver.executeScript('const e = document.activeElement; return e && e !== document.body ? (e.getAttribute("aria-label") || e.innerText || e.tagName).trim() : null');

/** Presses Tab until the focused element matches `selector` and reads `text` (as a keyboard user would), at most 80 times. */
async function tabTo(driver, selector, { back = false, text = /.?/ } = {}) {
  for (let i = 0; i < 80; ++i) {
    const here = await driver.executeScript('const e = document.activeElement; return e?.matches(arguments[0]) ? e.innerText : null', selector);
    if (here !== null && text.test(here)) return;
    await press(driver, back ? Key.chord(Key.SHIFT, Key.TAB) : Key.TAB);
  }
  throw new Error(`Tab never reached ${selector}; focus is on ${await focused(driver)}`);
}

const screenIs = (driver, name) => waitFor(`the ${name} screen`, () => driver.executeScript('return !!document.querySelector(arguments[0])', `[data-screen="${name}"]:not([data-loading])`));
const dialogOpen = (driver) => driver.executeScript('return !!document.querySelector("[role=dialog], [role=alertdialog]")');

/** From anywhere in the main window: Shift+Tab back to the sidebar's link to `hash`, Enter. */
async function goTo(driver, hash, screen) {
  await tabTo(driver, `aside a[href="${hash}"]`, { back: true });
  await press(driver, Key.ENTER);
  await screenIs(driver, screen);
}

for (const theme of ['light', 'dark']) {
  describe(`the program by keyboard, ${theme}`, { concurrency: false }, () => {
    let home;
    let session;
    let driver;
    const shot = async (name) => {
      await parkPointer(driver);
      return screenshotWindow(`keyboard-${name}-${theme}.png`, 'Tamrix');
    };

    before(async () => {
      home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
      writeFile(join(dataDir(home.home), 'settings.json'), JSON.stringify(SETTINGS));
      session = await startSession(home.env);
      driver = session.driver;
      await seedGoalMonth(home.home);
      await invokeOk(driver, 'goals_create', { input: LIMIT });
      // The seeded day drawn, from the page's top, as a window that has just opened.
      await driver.executeScript('window.location.reload()');
      await screenIs(driver, 'DashboardPage');
    });
    after(async () => {
      await session?.stop();
      home?.remove();
    });

    test('the dashboard and its score dialog', async () => {
      await waitFor('the app rows', () => driver.executeScript('return document.querySelectorAll("[data-row-action]").length > 0'));
      await tabTo(driver, '[data-row-action]');
      await shot('dashboard-row');
      await tabTo(driver, '[data-testid="score"]', { back: true });
      await press(driver, Key.ENTER);
      await waitForText(driver, 'Productivity Score Breakdown');
      await shot('score-dialog');
      await press(driver, Key.ESCAPE);
      await waitFor('the dialog closed', async () => !(await dialogOpen(driver)));
      assert.equal(await driver.executeScript('return document.activeElement?.dataset.testid'), 'score');
    });

    test('screen time, its row menu and delete confirmation, cancelled', async () => {
      await goTo(driver, '#/screen-time', 'ScreenTimePage');
      await waitFor('the limit', () => driver.executeScript('return !!document.querySelector("[data-goal] [data-row-action]")'));
      await tabTo(driver, '[data-goal] button[aria-label="More"]');
      await press(driver, Key.ENTER);
      await tabTo(driver, '[data-radix-popper-content-wrapper] button:last-child');
      await press(driver, Key.ENTER);
      await waitForText(driver, 'Delete Goal');
      await shot('delete-limit');
      await press(driver, Key.ESCAPE);
      await waitFor('the confirmation closed', async () => !(await dialogOpen(driver)));
      assert.equal(await driver.executeScript('return document.activeElement?.getAttribute("aria-label")'), 'More');
      await shot('screen-time');
    });

    test('the limit\'s calendar by arrow keys, and a day\'s dialog', async () => {
      await tabTo(driver, '[data-goal] [data-row-action]', { back: true });
      await press(driver, Key.ENTER);
      await screenIs(driver, 'LimitDetailPage');
      await tabTo(driver, '[data-testid="calendar"] [data-date][tabindex="0"]');
      assert.match(await focused(driver), new RegExp(`^\\w+day, \\w+ ${Number(localDate().slice(8))}: `));
      await press(driver, Key.ENTER);
      await waitFor('the day dialog', () => dialogOpen(driver));
      await shot('limit-day');
      await press(driver, Key.ESCAPE);
      await waitFor('the day closed', async () => !(await dialogOpen(driver)));
      await press(driver, Key.ARROW_LEFT);
      await shot('limit-calendar');
    });

    test('goals, timeline, settings and pomodoro', async () => {
      for (const [hash, screen] of [
        ['#/goals', 'GoalsPage'],
        ['#/timeline', 'TimelinePage'],
        ['#/settings', 'SettingsPage'],
      ]) {
        await goTo(driver, hash, screen);
        await shot(screen);
      }
      await goTo(driver, '#/', 'DashboardPage');
      await tabTo(driver, 'button:has(> svg.lucide-clock)');
      await press(driver, Key.ENTER);
      await screenIs(driver, 'PomodoroPage');
      // With nothing allowed yet, Start Focus is still a stop and says why.
      await tabTo(driver, 'button[aria-describedby="start-focus-why"]');
      await shot('pomodoro');
    });

    test('an export, announced when ready', async () => {
      await goTo(driver, '#/export', 'ExportPage');
      await tabTo(driver, '[data-screen="ExportPage"] button', { text: /^Generate .* Export$/ });
      await press(driver, Key.ENTER);
      const news = () => driver.executeScript('return [...document.querySelectorAll("[role=status]")].map((e) => e.textContent).join("|")');
      const said = await waitFor('the export to end', async () => ((await news()).match(/Export (Ready|Failed)/) ? news() : null), 60000);
      await shot('export');
      assert.match(said, /Export Ready/);
    });
  });
}
