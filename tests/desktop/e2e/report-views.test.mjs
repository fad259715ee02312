// Views of one day through the real program over four seeded days of a
// browser's tabs and an IDE's projects, in the light and the dark theme: the
// IDE's detail for today, the dashboard's Goals figure however today is
// reached, and the export's Markdown and its copy to the clipboard.
import assert from 'node:assert/strict';
import { after, before, describe, test } from './bounds.mjs';
import { By, Key } from 'selenium-webdriver';
import { invokeOk, makeHome, navigate, photograph, startSession, visibleWindow, waitFor, waitForText } from './harness.mjs';
import { seedGoalMonth } from './stand-ins.mjs';

const script = (driver, body, ...args) => driver.executeScript(body, ...args);
const text = (driver, selector) => script(driver, 'return document.querySelector(arguments[0])?.innerText.trim() ?? null', selector);

/** Clicks the first `selector` element whose text starts with `label`, once there is one. */
async function press(driver, selector, label) {
  await waitFor(`"${label}"`, () =>
    script(driver, `const el = [...document.querySelectorAll(arguments[0])].find((e) => e.innerText.trim().startsWith(arguments[1]));
      if (el) el.click();
      return !!el;`, selector, label));
}

for (const theme of ['light', 'dark']) {
  describe(`one day's views in the ${theme} theme`, { concurrency: false }, () => {
    let home;
    let session;
    let driver;
    let window;
    const shot = (name) => photograph(driver, `${name}-${theme}.png`, window);

    before(async () => {
      home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
      session = await startSession(home.env);
      driver = session.driver;
      window = await waitFor('the main window on screen', () => visibleWindow('Tamrix'));
      await seedGoalMonth(home.home);
      // Code has 1h 45m today and two hours on each of the three days before.
      const goal = (name, targetValue, targetDisplayName, limitMs, period) =>
        invokeOk(driver, 'goals_create', {
          input: { name, type: 'minimum', targetType: 'app', targetValue, targetDisplayName, limitMs, period },
        });
      await goal('Code an hour', 'com.microsoft.VSCode', 'Code', 3_600_000, 'daily');
      await goal('Firefox half an hour', 'org.mozilla.firefox', 'Firefox', 1_800_000, 'daily');
      await goal('Code all week', 'com.microsoft.VSCode', 'Code', 7_200_000, 'weekly');
      // Past the first start's welcome: the next start opens on the dashboard.
      await invokeOk(driver, 'settings_set', { key: 'onboardingCompleted', value: true });
      await session.stop();
      session = await startSession(home.env);
      driver = session.driver;
      window = await waitFor('the main window on screen', () => visibleWindow('Tamrix'));
      await waitForText(driver, 'Top Usage');
    });

    after(async () => {
      await session?.stop();
      home?.remove();
    });

    test("the IDE's detail for today lists only today's project sessions", async () => {
      // It listed the project's sessions of every day: "4 sessions • 7h 30m total".
      await navigate(driver, '#/');
      await waitFor('the IDE row', () => script(driver, 'return !!document.querySelector(\'[data-bundle-id="com.microsoft.VSCode"] [data-testid="expand"]\')'));
      await script(driver, 'document.querySelector(\'[data-bundle-id="com.microsoft.VSCode"] [data-testid="expand"]\').click()');
      await press(driver, '[data-testid="sub-app-row"]', 'tamrix');
      await waitFor('the project panel', async () => (await text(driver, '[data-testid="project-panel"]'))?.includes('1 session • 1h 30m total'));
      await waitFor('its one session listed', async () => (await script(driver, 'return document.querySelectorAll(\'[data-testid="session-row"]\').length')) === 1);
      await shot('ide-today-detail');
    });

    test('the Goals figure for today is the same on entry and after picking another range and today again', async () => {
      await navigate(driver, '#/');
      await waitForText(driver, 'Top Usage');
      const figure = async () => {
        await press(driver, '[data-testid="top-usage"] button', 'Goals');
        return waitFor('the Goals figure', async () => (await text(driver, '[data-testid="top-usage"] button:nth-child(2) span')) || null);
      };
      const entered = await figure();
      // The weekly goal is met over its week, which holds the days before unless today is a Monday.
      assert.equal(entered, new Date().getDay() === 1 ? '2 /3' : '3 /3');
      await press(driver, 'button[aria-expanded]', 'Today');
      await press(driver, '.absolute button', 'Last 30 days');
      await waitFor('the range shown', async () => (await text(driver, 'button[aria-expanded]')) === 'Last 30 days');
      await press(driver, 'button[aria-expanded]', 'Last 30 days');
      await press(driver, '.absolute button', 'Today');
      await waitFor('today shown', async () => (await text(driver, 'button[aria-expanded]')) === 'Today');
      await waitFor('the figure of today', async () => (await figure()) === entered);
      await shot('goals-after-pick');
    });

    test("the export's Markdown lists each minute once, and Copy Text puts it on the clipboard", async () => {
      await navigate(driver, '#/export');
      await waitForText(driver, 'Available: 4 days recorded');
      await press(driver, 'button', 'Generate Markdown Export');
      const preview = await waitFor('the report', () => text(driver, '[data-testid="export-preview"]'), 60000);
      const today = preview.slice(preview.lastIndexOf('\n## '));
      // Today: the browser's hour as its two tabs (of two classes, so not
      // folded under one label), the IDE's as its two projects, never its own
      // rows beside them.
      // Only the seeded programs: the test desktop's own windows are captured too.
      const entries = today.split('\n')
        .filter((line) => line.startsWith('- ') && (line.includes('**Firefox**') || line.includes('**Code**')));
      assert.deepEqual(entries.map((line) => line.replace(/^- \S+ /, '').replace(/ \[.*$/, '')),
        ['**Firefox** 40m', '**Firefox** 20m', '**Code** 1h30m', '**Code** 15m']);
      assert.match(today, /\*\*Active:\*\* 2h45m/);

      await press(driver, '[data-testid="export-result"] button', 'Copy Text');
      await waitFor('"Copied"', async () => (await text(driver, '[data-testid="export-result"] button')) === 'Copied');
      await script(driver, 'document.querySelector(\'[data-testid="export-preview"]\').scrollTop = 1e9');
      await shot('export-copied');
      // What a paste into a text field of the page gives, as the user pastes.
      await script(driver, `const area = document.createElement('textarea');
        area.id = 'paste-probe';
        area.style.cssText = 'position:fixed;bottom:0;left:0;width:40px;height:20px';
        document.body.append(area);
        area.focus();`);
      const area = await driver.findElement(By.id('paste-probe'));
      await driver.actions().keyDown(Key.CONTROL).sendKeys('v').keyUp(Key.CONTROL).perform();
      const pasted = await waitFor('the pasted report', async () => (await area.getAttribute('value')) || null);
      const shown = await script(driver, 'return document.querySelector(\'[data-testid="export-preview"]\').textContent');
      // A paste into a text field leaves out the text's last line break.
      assert.equal(pasted, shown.replace(/\n$/, ''));
      await script(driver, "document.getElementById('paste-probe').remove()");
    });
  });
}
