// Weeks of use in the real program, light and dark: a weekly habit met five
// weeks running on the habit list and its calendar, a daily one with a rest
// day, the timeline over three busy days (a marker opening each day, the day
// strip following the scroll) and, on an empty data folder, the goal form
// offering the applications installed and running. Each screen is
// photographed once its own content is drawn.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { promisify } from 'node:util';
import { clickText, dataDir, invokeOk, localDate, makeHome, navigate, parkPointer, pressKeys, screenshotWindow, seedSql, startSession, visibleWindow, waitFor, waitForText, writeFile } from './harness.mjs';
import { SETTINGS } from './seeds/daily-day.mjs';
import { openProbes, PROBES, writeProbeEntries } from './stand-ins.mjs';

const exec = promisify(execFile);
const MIN = 60_000;
const script = (driver, body, ...args) => driver.executeScript(body, ...args);
const texts = (driver, selector) =>
  script(driver, 'return [...document.querySelectorAll(arguments[0])].map((e) => e.innerText.replace(/\\s+/g, " ").trim())', selector);

const now = new Date();
const dayAt = (back) => new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
const TODAY = localDate();
// Five whole weeks before this one, Monday to Sunday.
const MONDAY_BACK = (now.getDay() + 6) % 7;
const FIRST_BACK = MONDAY_BACK + 35;
// The three days before today are busy: the timeline's days.
const BUSY = [3, 2, 1].map((back) => localDate(dayAt(back).getTime()));
// Last day off of the daily habit: yesterday, or today on the month's first day (the calendar shows this month).
const REST = dayAt(1).getMonth() === now.getMonth() ? BUSY[2] : TODAY;

const row = (app, bundle, start, minutes, type = 'app', subApp = null) =>
  `('${app}', '${bundle}', '${type}', ${start}, ${start + minutes * MIN}, ${minutes * MIN}, '${localDate(start)}', ${subApp ? `'${subApp}'` : 'NULL'})`;

/**
 * Code an hour at nine on every day from that first Monday to yesterday (six
 * of them this week at most: the week stays in progress against seven hours),
 * and on the busy days another program every twenty minutes from ten to six.
 */
function seedWeeks() {
  const rows = [];
  for (let back = FIRST_BACK; back >= 1; --back) {
    const midnight = dayAt(back).getTime();
    // An editor's time counts by its projects.
    rows.push(row('Code', 'com.microsoft.VSCode', midnight + 9 * 60 * MIN, 60));
    rows.push(row('Code', 'com.microsoft.VSCode', midnight + 9 * 60 * MIN, 60, 'project', 'tamrix'));
    if (back > 3) continue;
    for (let slot = 0; slot < 24; ++slot) {
      const start = midnight + (10 * 60 + slot * 20) * MIN;
      if (slot % 3 === 1) rows.push(row('Terminal', 'org.gnome.Terminal', start, 18));
      else if (slot % 3 === 2) rows.push(row('Files', 'org.gnome.Nautilus', start, 18));
      else {
        // A browser's time shows as its tabs.
        rows.push(row('Firefox', 'org.mozilla.firefox', start, 18));
        rows.push(row('Firefox', 'org.mozilla.firefox', start, 18, 'browser_tab', 'github.com'));
      }
    }
  }
  return `INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app) VALUES\n${rows.join(',\n')};`;
}

/** Clicks `date` in the open range picker, turning its months as needed. */
function pickDay(driver, date) {
  return waitFor(`${date} picked`, () =>
    script(driver, `const [date] = arguments;
      const day = document.querySelector('.rdp-custom td[data-day="' + date + '"]:not([data-outside]) button');
      if (day) return day.click(), true;
      const shown = document.querySelector('.rdp-custom td[data-day]:not([data-outside])').dataset.day;
      document.querySelector(date < shown ? '.rdp-custom .rdp-button_previous' : '.rdp-custom .rdp-button_next').click();
      return false;`, date));
}

/** The program on `theme`, with `prepare(home)` done before it starts. */
function program(theme, prepare) {
  const run = {};
  before(async () => {
    run.home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
    await prepare(run);
    run.session = await startSession(run.home.env);
    run.driver = run.session.driver;
  });
  after(async () => {
    await run.probes?.close();
    await run.session?.stop();
    run.home?.remove();
  });
  return run;
}

for (const theme of ['light', 'dark']) {
  describe(`weeks of use in the ${theme} theme`, { concurrency: false }, () => {
    const run = program(theme, async ({ home }) => {
      writeFile(join(dataDir(home.home), 'settings.json'), JSON.stringify(SETTINGS));
    });
    const shot = async (name) => {
      await parkPointer(run.driver);
      return screenshotWindow(`weeks-${name}-${theme}.png`, 'Tamrix');
    };
    const goals = {};

    before(async () => {
      const { driver, home } = run;
      await seedSql(home.home, seedWeeks(), 'weeks of use');
      const create = (input) => invokeOk(driver, 'goals_create', { input: { type: 'minimum', targetType: 'app', targetValue: 'com.microsoft.VSCode', targetDisplayName: 'Code', ...input } });
      goals.weekly = await create({ name: 'Code all week', limitMs: 7 * 60 * MIN, period: 'weekly' });
      goals.daily = await create({ name: 'Code every day', limitMs: 45 * MIN, period: 'daily' });
      await invokeOk(driver, 'habits_add_rest_day', { goalId: goals.daily.id, date: REST });
    });

    test('the weekly habit reads five weeks on its card and its calendar', async () => {
      const { driver } = run;
      await navigate(driver, '#/goals');
      const card = async (name) => (await texts(driver, '[data-goal]')).find((t) => t.includes(name));
      const listed = (await invokeOk(driver, 'habits_get_all')).find((h) => h.goal.id === goals.weekly.id);
      assert.deepEqual([listed.currentStreak, listed.bestStreak], [5, 5]);
      const weekly = await waitFor('the weekly card', () => card('Code all week'));
      assert.match(weekly, /^Code all week 5 /);
      await shot('habits');

      await navigate(driver, `#/goals/${goals.weekly.id}`);
      await waitForText(driver, 'Success');
      await waitFor('the weeks', () => script(driver, 'return document.querySelectorAll(\'[data-testid="calendar"] [data-date]\').length > 0'));
      const stats = await texts(driver, '[data-testid="stat"]');
      assert.ok(stats.includes('5 Streak') && stats.includes('5 Best'), JSON.stringify(stats));
      await shot('weekly-detail');

      // The month tracking began: the weeks before it are neither met nor missed.
      const began = dayAt(FIRST_BACK).toLocaleDateString('en-US', { month: 'long', year: 'numeric' });
      await waitFor(began, async () => {
        if ((await texts(driver, '[data-testid="calendar-month"]'))[0] === began) return true;
        await script(driver, 'document.querySelector(\'button[title="Previous month"]\').click()');
        return false;
      });
      const weeks = await waitFor('its weeks', async () => {
        const rows = await texts(driver, '[data-testid="calendar"] button[data-date]');
        return rows.length > 0 ? rows : null;
      });
      assert.ok(!weeks.some((w) => w.startsWith('✗')), JSON.stringify(weeks));
      await shot('weekly-first-month');
    });

    test('a rest day of the daily habit is drawn on its calendar', async () => {
      const { driver } = run;
      // From the list, as a user comes: the detail screen left before keeps no month.
      await navigate(driver, '#/goals');
      await waitFor('the cards', () => script(driver, 'return document.querySelectorAll("[data-goal]").length === 2'));
      await navigate(driver, `#/goals/${goals.daily.id}`);
      const rest = await waitFor('the rest day', () => script(driver, 'return document.querySelector(`[data-testid="calendar"] [data-date="${arguments[0]}"]`)', REST));
      assert.equal(await rest.getAttribute('data-status'), 'rest');
      // The day off neither ends nor adds to the run: the list and the calendar say the same.
      const listed = (await invokeOk(driver, 'habits_get_all')).find((h) => h.goal.id === goals.daily.id);
      const stats = await texts(driver, '[data-testid="stat"]');
      assert.ok(stats.includes(`${listed.currentStreak} Streak`) && stats.includes(`${listed.bestStreak} Best`), JSON.stringify([stats, listed.currentStreak]));
      await shot('daily-detail');
    });

    test('the timeline marks each of three days and its strip follows the scroll', async () => {
      const { driver } = run;
      await navigate(driver, '#/timeline');
      await waitFor('the timeline', () => script(driver, 'return !!document.querySelector(\'[data-screen="TimelinePage"]\')'));
      await script(driver, 'document.querySelector(\'[data-screen="TimelinePage"] button[aria-expanded]\').click()');
      for (const date of [BUSY[0], BUSY[2]]) await pickDay(driver, date);
      await script(driver, 'document.querySelector(\'[data-screen="TimelinePage"] button[aria-expanded="true"]\').click()');
      await waitFor('the picker closed', async () => !(await script(driver, 'return !!document.querySelector(".rdp-custom")')));
      const markers = () => texts(driver, '[data-testid="timeline-day"]');
      await waitFor('the first day marked', async () => (await markers()).length > 0);
      const opened = () => script(driver, 'return document.querySelector(\'nav[aria-label="Jump to"] [aria-expanded="true"]\')?.closest("[data-date]")?.dataset.date ?? null');
      await waitFor('the first day opened in the strip', async () => (await opened()) === BUSY[0]);
      const first = await markers();
      await shot('timeline-top');

      // Down the list a third of its height at a time: each day is named at its
      // first hour, and the strip opens the day at the top.
      const seen = new Set(first);
      for (const date of BUSY.slice(1)) {
        await waitFor(`${date} opened in the strip`, async () => {
          await script(driver, 'const list = document.querySelector(\'[data-screen="TimelinePage"] [data-virtuoso-scroller]\'); list.scrollTop += list.clientHeight / 3;');
          for (const m of await markers()) seen.add(m);
          return (await opened()) === date;
        });
        if (date === BUSY[1]) await shot('timeline-middle');
      }
      assert.equal(seen.size, 3, JSON.stringify([...seen]));
      await shot('timeline-last-day');
    });
  });

  describe(`the goal form on an empty data folder in the ${theme} theme`, { concurrency: false }, () => {
    const run = program(theme, async (prepared) => {
      writeProbeEntries(prepared.home.home);
      prepared.probes = await openProbes();
    });

    test('offers the applications installed and running', async () => {
      const { driver } = run;
      await navigate(driver, '#/goals');
      await clickText(driver, 'Create Your First Goal');
      await waitForText(driver, 'Set a daily time goal.');
      const offered = await waitFor('the probes offered', async () => {
        const names = await script(driver, 'return [...document.querySelectorAll(\'select[aria-label="Target"] option\')].map((o) => o.innerText)');
        return Object.values(PROBES).every((p) => names.includes(p.name)) ? names : null;
      });
      assert.ok(!offered.includes('Tamrix'), JSON.stringify(offered));
      await parkPointer(driver);
      await screenshotWindow(`weeks-empty-form-${theme}.png`, 'Tamrix');

      // The list open, as a user's click opens it (the desktop's own menu, over the window).
      const xid = await visibleWindow('Tamrix');
      const [x, y] = await script(driver, 'const r = document.querySelector(\'select[aria-label="Target"]\').getBoundingClientRect(); return [r.x + r.width / 2, r.y + r.height / 2].map(Math.round)');
      await exec('xdotool', ['mousemove', '--window', xid, String(x), String(y), 'click', '1']);
      await screenshotWindow(`weeks-empty-form-apps-${theme}.png`, 'Tamrix');
      await pressKeys('Escape');
    });
  });
}
