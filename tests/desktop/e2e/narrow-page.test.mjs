// The real program's main window tiled by i3 at 1024, 720 and 480 px wide,
// over a day of recorded use, light and dark: no main screen reaches past
// the window's right edge, and below 768 px the sidebar is a menu. Pictures
// go to the artifacts.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from './bounds.mjs';
import { artifacts, clickText, invokeOk, makeHome, navigate, sleep, startSession, waitFor } from './harness.mjs';
import { display, part, placed, probeOn, windowOn } from './desktops.mjs';
import { PROBES, seedTodaysUse } from './stand-ins.mjs';

const run = promisify(execFile);
const i3Missing = await run('i3', ['--version']).then(() => false, () => 'i3 is not installed (scripts/install-deps.sh installs it)');

const WIDTHS = [1024, 720, 480];

/** What reaches past the right edge of the screen shown, and whether the sidebar or its menu shows. */
const MEASURE = `const d = document.documentElement;
  const main = document.querySelector('main');
  const shown = (el) => !!el && el.getClientRects().length > 0 && getComputedStyle(el).visibility !== 'hidden';
  return {
    width: window.innerWidth,
    page: d.scrollWidth - d.clientWidth,
    main: main ? main.scrollWidth - main.clientWidth : null,
    menu: shown(document.querySelector('button[aria-label="Menu"]')),
    sidebar: shown(document.querySelector('aside')),
  };`;

for (const theme of ['light', 'dark']) describe(`the main window tiled by i3, ${theme}`, { skip: i3Missing }, () => {
  let screen;
  let wm;
  let home;
  let session;
  let driver;
  let beside;
  let screens;

  before(async () => {
    screen = await display(1024, 700);
    const config = join(artifacts, `i3-${theme}.conf`);
    mkdirSync(artifacts, { recursive: true });
    // No bar: the window's width is the width of its tile.
    writeFileSync(config, 'font pango:monospace 8\n');
    wm = part('i3', ['-c', config], screen.env);
    await waitFor('i3 managing the display', async () => {
      if (wm.child.exitCode !== null) throw new Error(`i3 ended: ${wm.output.text}`);
      return (await run('i3-msg', ['-t', 'get_version'], { env: screen.env }).then(() => true, () => false));
    });
    home = makeHome({ DISPLAY: screen.env.DISPLAY, GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
    session = await startSession(home.env);
    driver = session.driver;
    await seedTodaysUse(home.home);
    await clickText(driver, 'Get Started');
    const goal = await invokeOk(driver, 'goals_create', {
      input: { name: 'Less video', type: 'limit', targetType: 'app', targetValue: PROBES.video.id, targetDisplayName: PROBES.video.name,
        limitMs: 3600000, period: 'daily', allowExtensions: true },
    });
    screens = [['dashboard', '#/'], ['screen-time', '#/screen-time'], ['limit-detail', `#/screen-time/${goal.id}`], ['goals', '#/goals'],
      ['timeline', '#/timeline'], ['export', '#/export'], ['pomodoro', '#/pomodoro'], ['settings', '#/settings']];
  });

  after(async () => {
    await beside?.stop();
    await session?.stop();
    home?.remove();
    await wm?.stop();
    await screen?.stop();
  });

  /** The window once the page's last change is on screen (an unpainted one is a flat colour). */
  const picture = async (name, xid) => {
    await driver.executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
    await sleep(500);
    await waitFor(`${name} painted`, async () => Number(/colours (\d+)/.exec(await probeOn(screen.env, 'screenshot', join(artifacts, name), xid))?.[1]) > 16);
  };

  for (const width of WIDTHS) {
    test(`at ${width} px every main screen fits, its sidebar ${width < 768 ? 'a menu' : 'beside it'}`, async () => {
      const xid = await waitFor('the main window', () => windowOn(screen.env, 'Tamrix'));
      if (width < 1024) {
        // A terminal beside it takes the rest of the row.
        beside ??= part('xterm', ['-T', 'Beside'], screen.env);
        await waitFor('the terminal beside', () => windowOn(screen.env, 'Beside'));
        await run('i3-msg', ['[title="^Tamrix$"]', 'resize', 'set', 'width', `${width}`, 'px'], { env: screen.env });
      }
      // The tile's width, less the window manager's border around the window.
      await waitFor(`the window ${width} px wide`, async () => {
        const shown = [(await placed(screen.env, xid)).width, (await driver.executeScript(MEASURE)).width];
        if (shown.some((w) => w > width || w < width - 4)) throw new Error(`window and page ${shown.join(' and ')} px wide`);
        return true;
      });
      const cut = [];
      for (const [name, hash] of screens) {
        await navigate(driver, hash);
        await waitFor(`${name} drawn`, () => driver.executeScript(`if (document.querySelector('main [data-screen]')) return true;
          throw new Error(location.hash + ' ' + document.body.innerText.slice(0, 200))`));
        await picture(`narrow-${width}-${theme}-${name}.png`, xid);
        const m = await driver.executeScript(MEASURE);
        if (m.page > 0 || m.main > 0) cut.push(`${name}: page ${m.page} px, main ${m.main} px past the edge`);
        assert.equal(m.menu, width < 768, `${name}: the menu button`);
        assert.equal(m.sidebar, width >= 768, `${name}: the sidebar`);
      }
      assert.deepEqual(cut, []);
    });
  }
});
