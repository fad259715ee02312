// The usage-limit and goal screens through the real program over a seeded
// browser and IDE: a limit created, watched, edited, narrowed and widened
// again, refused and deleted; a daily and a weekly goal with their streak and
// calendar; and every one of these screens, the day dialogs and the open form
// photographed in the light and the dark theme.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';
import { join } from 'node:path';
import { clickText, dataDir, invokeOk, localDate, makeHome, navigate, parkPointer, screenshotWindow, startSession, waitFor, waitForText, writeFile } from './harness.mjs';
import { SETTINGS } from './seeds/daily-day.mjs';
import { seedGoalMonth } from './stand-ins.mjs';

const TODAY = localDate();
const script = (driver, body, ...args) => driver.executeScript(body, ...args);
const hashOf = (driver) => script(driver, 'return window.location.hash');
const textOf = (driver, selector) =>
  script(driver, 'const e = document.querySelector(arguments[0]); return e ? e.innerText.replace(/\\s+/g, " ").trim() : null', selector);
const formOpen = (driver) => script(driver, 'return !!document.querySelector(\'[data-testid="goal-form"]\')');

/** The element `selector` once the page has it. */
const element = (driver, selector) =>
  waitFor(selector, () => script(driver, 'return document.querySelector(arguments[0])', selector));

/** Replaces what a field holds with `text`, as a user selecting it all and typing does; answers what it then holds. */
async function type(driver, selector, text) {
  const field = await element(driver, selector);
  const value = () => script(driver, 'return arguments[0].value', field);
  const before = await value();
  await field.click();
  // The driver's Ctrl+A chord keeps Ctrl down over the text that follows: select by script.
  await script(driver, 'arguments[0].select()', field);
  await field.sendKeys(text);
  return text === before ? before : waitFor(`${selector} changed`, async () => ((await value()) !== before ? value() : null));
}

async function chooseTarget(driver, value) {
  await (await element(driver, `select[aria-label="Target"] option[value="${value}"]`)).click();
}

async function chooseSubTarget(driver, name) {
  await (await element(driver, '.sub-target__control')).click();
  const option = await waitFor(`${name} offered`, () =>
    script(driver, 'return [...document.querySelectorAll(".sub-target__option")].find((o) => o.innerText === arguments[0]) || null', name));
  await option.click();
}

/** Opens the edit form of the list's one card. */
async function editCard(driver) {
  await (await element(driver, '[data-goal] button[aria-label="More"]')).click();
  await clickText(driver, 'Edit');
  await waitFor('the form', () => formOpen(driver));
}

async function saveForm(driver, label) {
  await clickText(driver, label);
  await waitFor('the form closed', async () => !(await formOpen(driver)));
}

/** The card's text once it reads `pattern`. */
async function cardReads(driver, pattern) {
  let shown = null;
  try {
    return await waitFor(`the card to read ${pattern}`, async () => {
      shown = await textOf(driver, '[data-goal]');
      return shown && pattern.test(shown) ? shown : null;
    });
  } catch (error) {
    throw new Error(`${error.message}; it reads ${JSON.stringify(shown)}`);
  }
}

/** The program on a seeded month, in `theme`; `run.driver` once started. */
function seededProgram(theme) {
  const run = {};
  before(async () => {
    run.home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
    // Onboarded already: the dashboard would otherwise move the first screen to onboarding.
    writeFile(join(dataDir(run.home.home), 'settings.json'), JSON.stringify(SETTINGS));
    run.session = await startSession(run.home.env);
    run.driver = run.session.driver;
    await seedGoalMonth(run.home.home);
  });
  after(async () => {
    await run.session?.stop();
    run.home?.remove();
  });
  return run;
}

describe('the goal screens over a seeded month', { concurrency: false }, () => {
  const run = seededProgram('light');

  test('a limit is created, shows its progress, is edited, widened, refused and deleted', async () => {
    const { driver } = run;
    await navigate(driver, '#/screen-time');
    await waitForText(driver, 'No screen time limits yet');
    await clickText(driver, '+ Add Screen Time');
    await waitForText(driver, 'Create Screen Time');
    await chooseTarget(driver, 'org.mozilla.firefox');
    await waitForText(driver, 'Domain (optional)');
    await chooseSubTarget(driver, 'youtube.com');
    await type(driver, 'input[aria-label="Minutes"]', '30');
    await saveForm(driver, 'Create Limit');
    // youtube.com had 20 minutes today: 66.7 % of the limit.
    await cardReads(driver, /Daily Screen Time: youtube\.com 30m daily • youtube\.com 67% 10m left/);
    const [limit] = await invokeOk(driver, 'goals_get_all');
    assert.equal(limit.subTarget, 'youtube.com');

    await editCard(driver);
    await type(driver, 'input[aria-label="Minutes"]', '15');
    await saveForm(driver, 'Save Changes');
    await cardReads(driver, /15m daily • youtube\.com 133% Over/);

    // Cleared, the domain goes: the whole browser counts, 60 minutes today,
    // and the name the form made names the browser now.
    await editCard(driver);
    await (await element(driver, '.sub-target__clear-indicator')).click();
    await saveForm(driver, 'Save Changes');
    await cardReads(driver, /^Daily Screen Time: Firefox 15m daily 400% Over/);
    const stored = await invokeOk(driver, 'goals_get', { id: limit.id });
    assert.equal(stored.name, 'Daily Screen Time: Firefox');
    assert.equal(stored.subTarget, undefined);
    assert.equal(stored.subTargetDisplayName, undefined);

    // A limit past what the core stores (no whole number of milliseconds) is refused:
    // the form stays open with the core's text, and nothing changes.
    await editCard(driver);
    await type(driver, 'input[aria-label="Minutes"]', '99999999999999999999');
    await clickText(driver, 'Save Changes');
    const refusal = await waitFor('the refusal', () => textOf(driver, '[data-testid="form-error"]'));
    assert.match(refusal, /^invalid args `updates` for command `goals_update`: invalid type: floating point .*expected i64$/);
    assert.ok(await formOpen(driver));
    await clickText(driver, 'Cancel');
    await waitFor('the form closed', async () => !(await formOpen(driver)));
    assert.equal((await invokeOk(driver, 'goals_get', { id: limit.id })).limitMs, 900000);

    await (await element(driver, '[data-goal]')).click();
    await waitFor('the detail', async () => (await hashOf(driver)) === `#/screen-time/${limit.id}`);
    await waitForText(driver, 'Under Limit');
    const today = await element(driver, `[data-testid="calendar"] [data-date="${TODAY}"]`);
    assert.equal(await today.getAttribute('data-status'), 'exceeded');
    await today.click();
    await waitFor('the day\'s sessions', async () =>
      (await script(driver, 'return document.querySelectorAll(\'[data-testid="period-session"]\').length')) === 2);
    assert.match(await textOf(driver, '[data-testid="period-dialog"]'), /Over Limit Usage 400% 1h used Limit: 15m/);
    await driver.findElement(By.css('body')).sendKeys(Key.ESCAPE);
    await waitFor('the day closed', async () => !(await textOf(driver, '[data-testid="period-dialog"]')));

    await (await element(driver, 'button[aria-label="Delete limit"]')).click();
    await waitForText(driver, 'Are you sure you want to delete “Daily Screen Time: Firefox”? This action cannot be undone.');
    await clickText(driver, 'Delete', { selector: '[role="alertdialog"] button' });
    await waitFor('the list', async () => (await hashOf(driver)) === '#/screen-time');
    await waitForText(driver, 'No screen time limits yet');
    assert.deepEqual(await invokeOk(driver, 'goals_get_all'), []);
  });

  test('a daily goal shows its streak and calendar, a weekly one its week', async () => {
    const { driver } = run;
    await navigate(driver, '#/goals');
    await waitForText(driver, 'No goals yet');
    await clickText(driver, 'Create Your First Goal');
    await waitForText(driver, 'Set a daily time goal.');
    await chooseTarget(driver, 'com.microsoft.VSCode');
    await waitForText(driver, 'Project (optional)');
    await type(driver, 'input[aria-label="Minutes"]', '60');
    await saveForm(driver, 'Create Goal');
    // Two hours on each of the three days before and 105 minutes today: four days running.
    await cardReads(driver, /Daily Goal: Code 4 Code • daily 175% Done/);
    assert.equal(await textOf(driver, '[data-testid="best-streak"]'), '4 best active streak');

    await clickText(driver, '+ Add Goal');
    await waitFor('the form', () => formOpen(driver));
    await chooseTarget(driver, 'org.mozilla.firefox');
    await clickText(driver, 'Weekly', { selector: '[data-testid="goal-form"] button' });
    await type(driver, 'input[aria-label="Minutes"]', '600');
    await saveForm(driver, 'Create Goal');
    const weekly = await waitFor('the weekly goal', () =>
      script(driver, 'return [...document.querySelectorAll("[data-goal]")].find((e) => e.innerText.includes("Weekly Goal: Firefox")) || null'));
    assert.equal(await (await weekly.findElement(By.css('[data-testid="week-dot"]'))).getAttribute('title'), 'In progress');

    const goals = await invokeOk(driver, 'habits_get_all');
    const daily = goals.find((g) => g.goal.name === 'Daily Goal: Code');
    assert.equal(daily.currentStreak, 4);
    await navigate(driver, `#/goals/${daily.goal.id}`);
    const streak = await waitFor('the streak tile', () =>
      script(driver, 'return [...document.querySelectorAll(\'[data-testid="stat"]\')].map((e) => e.innerText.replace(/\\s+/g, " ").trim())[1] || null'));
    assert.equal(streak, '4 Streak');
    const today = await element(driver, `[data-testid="calendar"] [data-date="${TODAY}"]`);
    assert.equal(await today.getAttribute('data-status'), 'met');
    await today.click();
    await waitForText(driver, 'Mark as Rest Day');
    assert.match(await textOf(driver, '[data-testid="period-dialog"]'), /Goal Met Progress 175% 1h 45m Target: 1h .*Sessions \(2\)/);
  });
});

// The screens as a user sees them, each photographed once its own content is drawn.
for (const theme of ['light', 'dark']) {
  describe(`the goal screens in the ${theme} theme`, () => {
    const run = seededProgram(theme);
    const shot = async (name) => {
      await parkPointer(run.driver);
      return screenshotWindow(`goals-${name}-${theme}.png`, 'Tamrix');
    };
    const openDay = async (driver, status) => {
      await (await element(driver, `[data-testid="calendar"] [data-date="${TODAY}"]`)).click();
      await waitForText(driver, status);
      await waitFor('the sessions', () => script(driver, 'return document.querySelectorAll(\'[data-testid="period-session"]\').length > 0'));
    };
    const closeDay = async (driver) => {
      await driver.findElement(By.css('body')).sendKeys(Key.ESCAPE);
      await waitFor('the day closed', async () => !(await textOf(driver, '[data-testid="period-dialog"]')));
    };

    test('lists, details, day dialogs and the form', async () => {
      const { driver } = run;
      const limit = await invokeOk(driver, 'goals_create', {
        input: { name: 'Less video', type: 'limit', targetType: 'app', targetValue: 'org.mozilla.firefox', targetDisplayName: 'Firefox',
          subTarget: 'youtube.com', subTargetDisplayName: 'youtube.com', limitMs: 1800000, period: 'daily' },
      });
      await invokeOk(driver, 'goals_create', {
        input: { name: 'Social this week', type: 'limit', targetType: 'category', targetValue: 'Social', targetDisplayName: 'Social', limitMs: 18000000, period: 'weekly' },
      });
      const goal = await invokeOk(driver, 'goals_create', {
        input: { name: 'Code an hour', type: 'minimum', targetType: 'app', targetValue: 'com.microsoft.VSCode', targetDisplayName: 'Code', limitMs: 3600000, period: 'daily' },
      });

      await navigate(driver, '#/screen-time');
      await waitFor('both limits', () => script(driver, 'return document.querySelectorAll("[data-goal]").length === 2'));
      await waitForText(driver, '10m left');
      await shot('limits');

      await navigate(driver, `#/screen-time/${limit.id}`);
      await waitForText(driver, 'Under Limit');
      await element(driver, '[data-testid="calendar"] [data-status]');
      await shot('limit-detail');
      await openDay(driver, 'In Progress');
      await shot('limit-day');
      await closeDay(driver);

      await navigate(driver, '#/goals');
      await waitForText(driver, 'best active streak');
      await shot('goals');

      // The dashboard's Goals tab opens the habit on its own screen.
      await navigate(driver, '#/');
      await waitFor('the Goals tab', () =>
        script(driver, `const tab = [...document.querySelectorAll('[data-testid="top-usage"] button')].find((b) => b.innerText.startsWith('Goals'));
          tab?.click();
          return !!tab && !!document.querySelector('[data-testid="goal-row"]');`));
      await waitForText(driver, 'Code an hour');
      await shot('dashboard-goals');
      await (await element(driver, '[data-testid="goal-row"]')).click();
      await waitFor('the goal screen', async () => (await script(driver, 'return window.location.hash')) === `#/goals/${goal.id}`);
      await waitForText(driver, 'Success');
      await element(driver, '[data-testid="calendar"] [data-status="met"]');
      await shot('goal-detail');
      await openDay(driver, 'Goal Met');
      await shot('goal-day');
      await closeDay(driver);

      await navigate(driver, '#/screen-time');
      await waitForText(driver, '10m left');
      await clickText(driver, '+ Add Screen Time');
      await waitForText(driver, 'Create Screen Time');
      await chooseTarget(driver, 'org.mozilla.firefox');
      await chooseSubTarget(driver, 'github.com');
      const window = await element(driver, 'button[aria-label="Limit to specific hours"]');
      await script(driver, 'arguments[0].scrollIntoView({ block: "center" })', window);
      await window.click();
      await waitForText(driver, 'Start time');
      await script(driver, 'document.querySelector(\'[data-testid="goal-form"]\').scrollTop = 0');
      await shot('form');
      await clickText(driver, 'Cancel');
    });
  });
}
