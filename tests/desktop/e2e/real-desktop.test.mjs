// The real program in desktops made of Debian's own parts, each on a display
// of its own: a limit overlay over a real xterm under xfwm4 (the window
// manager's close and keys), the main window on a 1024 x 600 screen, and the
// tray icon in xfce4-panel with a light and a dark theme (headless sway is
// in wayland-session.test.mjs). Pictures go to the artifacts (and to
// TAMRIX_SHOTS_DIR when set).
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import {
  artifacts, clickText, invokeOk, launch, localDate, makeHome, navigate, seedSql, sleep, startSession, waitFor, waitForText,
} from './harness.mjs';
import { PROBES, seedTodaysUse } from './stand-ins.mjs';
import { display, panel, part, placed, probeOn, sessionBus, sizeHints, windowManager, windowOn, xdotool } from './desktops.mjs';

/** A picture of the private display's screen or one window, kept where the lead looks too. */
async function picture(env, name, xid) {
  mkdirSync(artifacts, { recursive: true });
  const file = join(artifacts, name);
  const out = await probeOn(env, 'screenshot', file, ...(xid ? [xid] : []));
  if (process.env.TAMRIX_SHOTS_DIR) {
    mkdirSync(process.env.TAMRIX_SHOTS_DIR, { recursive: true });
    copyFileSync(file, join(process.env.TAMRIX_SHOTS_DIR, name));
  }
  return { file, colours: Number(/colours (\d+)/.exec(out)?.[1] ?? 0), contrast: Number(/contrast (\d+)/.exec(out)?.[1] ?? 0) };
}

for (const theme of ['light', 'dark']) describe(`under xfwm4 on a 1024 x 600 screen, ${theme}`, () => {
  let screen;
  let wm;
  let home;
  let session;
  let driver;
  let typed;
  let xterm;

  before(async () => {
    screen = await display(1024, 600);
    wm = await windowManager(screen.env, 'xfwm4');
    home = makeHome({ DISPLAY: screen.env.DISPLAY, GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
    delete home.env.TAMRIX_UPDATE_SERVER;
    session = await startSession(home.env);
    driver = session.driver;
  });

  after(async () => {
    await xterm?.stop();
    await session?.stop();
    home?.remove();
    await wm?.stop();
    await screen?.stop();
    if (typed) rmSync(typed, { recursive: true, force: true });
  });

  test('the main window opens inside the screen with its title bar, and a minimum that fits it', async () => {
    const xid = await waitFor('the main window', () => windowOn(screen.env, 'Tamrix'));
    // It opened at 1200 x 800: the title bar's buttons off the screen.
    const inside = await waitFor('the window placed', async () => {
      const at = await placed(screen.env, xid);
      return at.width > 1 ? at : null;
    });
    assert.ok(inside.y > 0 && inside.x >= 0, JSON.stringify(inside));
    assert.ok(inside.x + inside.width <= 1024 && inside.y + inside.height <= 600, JSON.stringify(inside));
    const hints = await sizeHints(screen.env, xid);
    const [, minW, minH] = /minimum size: (\d+) by (\d+)/.exec(hints) ?? [];
    // With a panel a 1024 x 600 screen leaves 1024 x 569 to windows, title bar included.
    assert.ok(Number(minW) <= 1024 && Number(minH) <= 520, hints);
    await sleep(1500);  // the page paints a while after the window maps
    const shot = await picture(screen.env, `main-window-1024x600-${theme}.png`);
    assert.ok(shot.colours > 16, 'the page is drawn');
    // The dashboard over a day of use, as it looks at this size.
    await seedTodaysUse(home.home);
    await clickText(driver, 'Get Started');
    await waitForText(driver, PROBES.video.name);
    await sleep(1000);
    await picture(screen.env, `dashboard-1024x600-${theme}.png`);
  });

  test('the update screen of a build without an update server says so, having asked nobody', async () => {
    // It asked a placeholder host, and failed for every user.
    await navigate(driver, '#/updates');
    await waitForText(driver, 'This build of Tamrix has no update server configured, so it cannot check for updates.');
    await sleep(1000);
    await picture(screen.env, `updates-without-server-${theme}.png`);
    await navigate(driver, '#/');
  });

  test("a limit overlay over a real program stays through the window manager's close, and no key reaches the program", async () => {
    typed = mkdtempSync(join(tmpdir(), 'tamrix-typed-'));
    const file = join(typed, 'keys');
    // Each key that reaches the terminal lands in the file at once.
    xterm = part('xterm', ['-T', 'Blocked Terminal', '-e', 'sh', '-c', `stty -icanon -echo; exec cat > ${file}`], screen.env);
    // The terminal and the overlay alone: the switch key can only land on the terminal.
    await invokeOk(driver, 'window_hide');
    const terminal = await waitFor('the terminal', () => windowOn(screen.env, 'Blocked Terminal'));
    await waitFor('the terminal ready', () => existsSync(file));
    await xdotool(screen.env, 'windowactivate', '--sync', terminal);
    const front = await waitFor('the terminal in front', async () => {
      const app = await invokeOk(driver, 'tracker_get_current_app');
      return app && app.bundleId !== 'com.tamrix.app' && /xterm/i.test(`${app.bundleId} ${app.name}`) ? app : null;
    });
    const midnight = new Date(new Date().setHours(0, 0, 0, 0)).getTime();
    await seedSql(home.home, `INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date)
      VALUES ('${front.name}', '${front.bundleId}', 'app', ${midnight + 60000}, ${midnight + 660000}, 600000, '${localDate()}');`);
    await invokeOk(driver, 'goals_create', {
      input: { name: 'Less terminal', type: 'limit', targetType: 'app', targetValue: front.bundleId, targetDisplayName: front.name,
        limitMs: 60000, period: 'daily', allowExtensions: true },
    });
    const overlay = await waitFor('the limit overlay', () => windowOn(screen.env, 'Limit Reached'), 40000);
    await waitFor('the overlay holding the keyboard', async () => (await probeOn(screen.env, 'keyboard-grabbed')).trim() === 'grabbed');

    // The window manager's close key, its switch key, then typing.
    await xdotool(screen.env, 'key', '--clearmodifiers', 'alt+F4');
    await xdotool(screen.env, 'key', '--clearmodifiers', 'alt+Tab');
    await xdotool(screen.env, 'type', '--delay', '20', 'rm -rf');
    await xdotool(screen.env, 'key', 'Return');
    // A close asked as the title bar's button asks it.
    await probeOn(screen.env, 'close', overlay);
    for (let i = 0; i < 10; ++i) {
      await sleep(200);
      assert.equal(await windowOn(screen.env, 'Limit Reached'), overlay, 'the same overlay stays on screen');
    }
    assert.equal(readFileSync(file, 'utf8'), '', 'no key reached the blocked terminal');
    const shot = await picture(screen.env, `overlay-after-alt-f4-${theme}.png`);
    assert.ok(shot.colours > 8);
  });
});

describe('under xfwm4 on a 2560 x 1600 screen at scale 2', () => {
  test('the main window opens whole on the screen', async () => {
    const screen = await display(2560, 1600);
    const wm = await windowManager(screen.env, 'xfwm4');
    const home = makeHome({ DISPLAY: screen.env.DISPLAY, GDK_SCALE: '2' });
    const tamrix = launch([], home.env);
    try {
      const xid = await waitFor('the main window', () => windowOn(screen.env, 'Tamrix'), 60000);
      // 1200 x 800 points are 2400 x 1600 pixels: the bottom was cut off.
      const inside = await waitFor('the window placed', async () => {
        const at = await placed(screen.env, xid);
        return at.width > 1 ? at : null;
      });
      assert.ok(inside.y > 0 && inside.y + inside.height <= 1600 && inside.x + inside.width <= 2560, JSON.stringify(inside));
    } finally {
      tamrix.child.kill('SIGTERM');
      await tamrix.exited;
      home.remove();
      await wm.stop();
      await screen.stop();
    }
  });
});

describe('the tray icon in xfce4-panel', () => {
  // As the panel's own item, which the panel draws from the SVG; and, on a
  // bus without the panel's host, embedded in its tray by the older protocol,
  // drawn by the program from its pre-drawn image.
  for (const [embedded, dark] of [[false, false], [false, true], [true, false], [true, true]]) {
    const name = `panel-${dark ? 'dark' : 'light'}${embedded ? '-embedded' : ''}`;
    test(`shows on the ${dark ? 'dark' : 'light'} panel${embedded ? ', embedded' : ''}`, async () => {
      const screen = await display(480, 64);
      let home;
      let bar;
      let bus;
      let tamrix;
      try {
        bar = await panel(screen.env, { dark });
        if (embedded) bus = await sessionBus(screen.env);
        home = makeHome(embedded ? bus.env : bar.env);
        const empty = await waitFor('the empty panel drawn', async () => {
          const shot = await picture(screen.env, `${name}-empty.png`, bar.xid);
          return shot.colours > 1 ? shot : null;
        });
        tamrix = launch(['--hidden'], home.env);
        // The picture of the program's black image was lost on a dark panel.
        const shown = await waitFor('the icon standing out on the panel', async () => {
          const shot = await picture(screen.env, `${name}.png`, bar.xid);
          return shot.contrast > empty.contrast + 30 ? shot : null;
        }, 30000).catch((error) => {
          error.message += `\nprogram: ${tamrix.output.text}\npanel: ${bar.output.text}`;
          throw error;
        });
        assert.ok(shown.contrast > 30);
      } finally {
        if (tamrix) {
          tamrix.child.kill('SIGTERM');
          await tamrix.exited;
        }
        await bar?.stop();
        await bus?.stop();
        home?.remove();
        await screen.stop();
      }
    });
  }
});
