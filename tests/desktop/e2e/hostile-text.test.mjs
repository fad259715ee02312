// Names from hostile programs on every screen that shows them, drawn by the
// real program from a seeded database: each screen shows them as text (no
// element made from them, no script run, no script address made a link) and
// draws within the usual wait although one name is a megabyte long. Then a
// stand-in program with a hostile name and window title, captured from the
// test desktop, and the limit overlay that names it.
import assert from 'node:assert/strict';
import { after, before, describe, test } from './bounds.mjs';
import { join } from 'node:path';
import {
  clickText,
  fakeApps,
  inWindow,
  invokeOk,
  localDate,
  makeHome,
  seed,
  seededDataHome,
  startSession,
  screenshotWindow,
  waitFor,
  waitForText,
  windowsTitled,
  writeFile,
} from './harness.mjs';
import { HOSTILE, HOSTILE_APPS, MEGABYTE_SHOWN_SOURCE, seedHostileDay } from './seeds/hostile-day.mjs';

process.env.TZ = 'Europe/Berlin';
const TODAY = localDate();
const SETTINGS = { trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false, idleTimeoutMs: 300000, breakReminderMs: 0, onboardingCompleted: true };

const script = (driver, body, ...args) => driver.executeScript(body, ...args);
const go = (driver, target) => script(driver, 'window.location.hash = arguments[0]', target);
const count = (driver, selector) => script(driver, 'return document.querySelectorAll(arguments[0]).length', selector);

/** What a hostile name could have made of the page; all zero or null when it stayed text. */
const INJECTED = `
  const root = document.getElementById('root');
  return {
    elements: root.querySelectorAll('img[src="x"], b[onmouseover], script, [onerror], [onmouseover]').length,
    scriptLinks: root.querySelectorAll('a[href^="javascript:" i]').length,
    pwned: window.__pwned ?? null,
  };`;

/**
 * The keys of `HOSTILE` whose text the page does not show: neither in the
 * text of the page nor in a title attribute (where a row keeps a full title).
 */
const MISSING = `
  const shown = { ...arguments[0], megabyte: ${MEGABYTE_SHOWN_SOURCE} };
  const text = document.getElementById('root').textContent;
  const titles = [...document.querySelectorAll('[title]')].map((e) => e.title);
  return arguments[1].filter((key) => !text.includes(shown[key]) && !titles.some((t) => t.includes(shown[key])));`;

const shownTexts = Object.fromEntries(Object.entries(HOSTILE).filter(([, v]) => v.shown !== null).map(([k, v]) => [k, v.shown]));

async function expectSafe(driver, where) {
  assert.deepEqual(await script(driver, INJECTED), { elements: 0, scriptLinks: 0, pwned: null }, where);
}

/** Waits until the screen shows each of `keys` as text, then checks that nothing was injected. */
async function expectShown(driver, where, keys) {
  let missing;
  try {
    await waitFor(`${where}: ${keys.join(', ')} shown`, async () => {
      missing = await script(driver, MISSING, shownTexts, keys);
      return missing.length === 0;
    });
  } catch (error) {
    throw new Error(`${where} does not show ${missing?.join(', ')}: ${error.message}`);
  }
  await expectSafe(driver, where);
}

describe('hostile names on the screens', { concurrency: false }, () => {
  let home;
  let session;
  let driver;

  before(async () => {
    home = await seededDataHome((db) => seedHostileDay(db, TODAY), SETTINGS);
    session = await startSession(home.env);
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    home?.remove();
  });

  test('the dashboard lists them as text, its rows open and its goals tab names the goal', async () => {
    await go(driver, '#/');
    await waitFor('every application row', async () => (await count(driver, '[data-testid="app-row"]')) === HOSTILE_APPS.length + 2);
    await expectShown(driver, 'the dashboard', HOSTILE_APPS);
    for (const bundle of ['org.mozilla.firefox', 'com.microsoft.VSCode']) {
      await script(driver, 'document.querySelector(`[data-bundle-id="${arguments[0]}"] [data-testid="expand"]`).click()', bundle);
    }
    await waitFor('the tabs and projects', async () => (await count(driver, '[data-testid="sub-app-row"]')) >= 7);
    await expectShown(driver, 'the dashboard with its rows open', [...HOSTILE_APPS, 'bold']);
    await screenshotWindow('hostile-dashboard-light.png', 'Tamrix');

    await script(driver, `[...document.querySelectorAll('[data-testid="top-usage"] button')].find((b) => b.innerText.startsWith('Goals')).click()`);
    await waitFor('the goal row', async () => (await count(driver, '[data-testid="goal-row"]')) === 1);
    await expectShown(driver, 'the goals tab', ['script']);
  });

  test('the details of an application, a tab domain and a project show them as text', async () => {
    await go(driver, `#/app/${encodeURIComponent(HOSTILE.quotes.shown)}`);
    await waitFor('its session', async () => (await count(driver, '[data-testid="session-row"]')) === 1);
    await expectShown(driver, 'the detail of an application and its category', ['quotes', 'bold']);

    await go(driver, '#/app/Firefox');
    await waitFor('the tabs', async () => (await count(driver, '[data-testid="session-row"]')) === 4);
    await expectShown(driver, 'the browser\'s tabs', ['markup', 'quotes', 'controls', 'megabyte']);

    await go(driver, `#/app/Firefox?domain=${encodeURIComponent(HOSTILE.bold.shown)}`);
    await waitFor('the domain\'s tab', async () => (await count(driver, '[data-testid="session-row"]')) === 1);
    await expectShown(driver, 'a domain holding markup', ['bold', 'quotes']);

    await go(driver, `#/app/Code?project=${encodeURIComponent(HOSTILE.script.shown)}`);
    await waitFor('the project\'s session', async () => (await count(driver, '[data-testid="session-row"]')) === 1);
    await expectShown(driver, 'a project holding script', ['script', 'quotes']);
    assert.equal(await count(driver, '#root a[href^="javascript:" i]'), 0, 'a script address is no link');
  });

  test('the megabyte application opens from the dashboard', async () => {
    await go(driver, '#/');
    await waitFor('its row', async () => (await count(driver, '[data-bundle-id="com.example.hostile.megabyte"] [data-row-action]')) === 1);
    await script(driver, 'document.querySelector(\'[data-bundle-id="com.example.hostile.megabyte"] [data-row-action]\').click()');
    await waitFor('its session', async () => (await count(driver, '[data-testid="session-row"]')) === 1);
    await expectShown(driver, 'the megabyte application\'s detail', ['megabyte']);
  });

  test('the timeline and the history show the day', async () => {
    await go(driver, '#/timeline');
    await waitFor('the timeline sessions', async () => (await count(driver, '[data-testid="timeline-session"]')) > 0);
    await expectShown(driver, 'the timeline', ['markup', 'script', 'rtl', 'invalid', 'megabyte']);

    await go(driver, '#/history');
    await waitFor('the day', async () => (await count(driver, '[data-testid="history-day"]')) === 1);
    await expectSafe(driver, 'the history');
  });

  test('the export screen shows both exports as text', async () => {
    await go(driver, '#/export');
    await waitForText(driver, 'Available: 1 days recorded');
    // The previews open on the top applications, the megabyte first: every
    // "<" of it an entity in the Markdown, JSON text in the JSON.
    const checks = {
      Markdown: "return t.includes('&lt;&lt;&lt;') && !t.includes('<')",
      JSON: "return t.includes('\"name\": \"<<<<<<<<')",
    };
    for (const [format, check] of Object.entries(checks)) {
      await clickText(driver, format);
      await clickText(driver, `Generate ${format} Export`);
      await waitForText(driver, 'Export Ready', 60000);
      await waitFor(`the ${format} preview`, () =>
        script(driver, `const t = document.querySelector('[data-testid="export-preview"]').textContent; ${check}`));
      await expectSafe(driver, `the ${format} export`);
    }
  });

  test('the pomodoro screen and its history list the applications as text', async () => {
    await go(driver, '#/pomodoro');
    await clickText(driver, 'Add App');
    await expectShown(driver, 'the pomodoro application picker', ['script', 'markup', 'quotes', 'rtl', 'invalid']);

    await go(driver, '#/pomodoro/history');
    await waitFor('the session', async () => (await count(driver, '[data-session] button')) > 0);
    await script(driver, 'document.querySelector("[data-session] button").click()');
    await waitFor('the session\'s applications', async () => (await count(driver, '[data-usage]')) === HOSTILE_APPS.length);
    await expectShown(driver, 'the applications of a pomodoro', HOSTILE_APPS);
  });
});

describe('a hostile program captured from the desktop', { concurrency: false }, () => {
  const id = 'probe-hostile';
  // What the program's window says of itself: markup, quotes, an escape sequence and an override.
  const title = `<script>window.__pwned=5</script>it's "quoted" \x1b[31mred \u202Eabc`;
  let home;
  let session;
  let driver;
  let apps;
  let xid;

  before(async () => {
    home = makeHome();
    writeFile(join(home.home, '.local/share/applications', `${id}.desktop`),
      `[Desktop Entry]\nType=Application\nName=${HOSTILE.markup.shown}\nExec=true\nStartupWMClass=ProbeHostile\n`);
    session = await startSession(home.env);
    driver = session.driver;
    const now = new Date();
    await seed(home.home, 'hostile-use.sql', { midnight: new Date(now.getFullYear(), now.getMonth(), now.getDate()).getTime(), today: localDate() });
    apps = fakeApps();
    xid = await apps.window(id, 'ProbeHostile', 41009, title);
  });

  after(async () => {
    await apps?.close();
    await session?.stop();
    home?.remove();
  });

  test('is stored as its window said and named as text by its limit overlay', async () => {
    await invokeOk(driver, 'goals_create', {
      input: { name: HOSTILE.script.shown, type: 'limit', targetType: 'app', targetValue: id, targetDisplayName: HOSTILE.markup.shown,
        limitMs: 300000, period: 'daily' },
    });
    await apps.activate(xid);
    const current = await waitFor('the program in front', async () => {
      const app = await invokeOk(driver, 'tracker_get_current_app');
      return app?.bundleId === id ? app : null;
    });
    assert.equal(current.name, HOSTILE.markup.shown);
    assert.equal(current.windowTitle, title);
    await waitFor('the limit overlay', async () => (await windowsTitled('Limit Reached')).length > 0);
    await inWindow(driver, '/limit-overlay', async () => {
      await waitForText(driver, 'Limit Reached');
      await expectShown(driver, 'the limit overlay', ['markup', 'script']);
    });
    const rows = await invokeOk(driver, 'tracker_get_today_summary');
    assert.ok(JSON.stringify(rows).includes(JSON.stringify(HOSTILE.markup.shown)), 'the captured name in the day\'s summary');
  });
});

