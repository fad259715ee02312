// The real program in desktops made of Debian's own parts, each on a display
// of its own: a limit overlay over a real xterm under xfwm4 (the window
// manager's close and keys), the main window on a 1024 x 600 screen, and the
// tray icon in xfce4-panel with a light and a dark theme, and idle across tab
// and project changes under openbox (headless sway is in
// wayland-session.test.mjs). Pictures go to the artifacts (and to
// TAMRIX_SHOTS_DIR when set).
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { execFile } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { promisify } from 'node:util';
import {
  artifacts, clickText, inWindow, invokeOk, launch, localDate, makeHome, navigate, pageProcesses, processAlive, seedSql, sleep, startSession, waitFor,
  waitForText,
} from './harness.mjs';
import { PROBES, seedTodaysUse } from './stand-ins.mjs';
import { display, panel, part, placed, prepareHome, probeOn, sessionBus, sizeHints, tint2Panel, windowManager, windowOn, xdotool } from './desktops.mjs';
import { idleAcrossChanges, titledBy } from './wayland-checks.mjs';

const run = promisify(execFile);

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

/**
 * A real xterm titled `title` in front, the main window hidden: each key
 * that reaches the terminal lands in `file` at once. Answers the terminal's
 * part, its window and the application the program sees in front.
 */
async function terminalInFront(env, driver, file, title = 'Blocked Terminal') {
  const xterm = part('xterm', ['-T', title, '-e', 'sh', '-c', `stty -icanon -echo; exec cat > ${file}`], env);
  // The terminal and the overlay alone: the switch key can only land on the terminal.
  await invokeOk(driver, 'window_hide');
  const terminal = await waitFor('the terminal', () => windowOn(env, title));
  await waitFor('the terminal ready', () => existsSync(file));
  await xdotool(env, 'windowactivate', '--sync', terminal);
  const front = await waitFor('the terminal in front', async () => {
    const app = await invokeOk(driver, 'tracker_get_current_app');
    return app && app.bundleId !== 'com.tamrix.app' && /xterm/i.test(`${app.bundleId} ${app.name}`) ? app : null;
  });
  return { xterm, terminal, front };
}

/**
 * The terminal of terminalInFront with a one-minute limit on it and
 * `usedMinutes` already used today. Answers the terminal's part and the goal.
 */
async function blockedTerminal(env, driver, home, file, usedMinutes) {
  const { xterm, front } = await terminalInFront(env, driver, file);
  const midnight = new Date(new Date().setHours(0, 0, 0, 0)).getTime();
  const used = usedMinutes * 60000;
  await seedSql(home.home, `INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date)
    VALUES ('${front.name}', '${front.bundleId}', 'app', ${midnight + 60000}, ${midnight + 60000 + used}, ${used}, '${localDate()}');`);
  const goal = await invokeOk(driver, 'goals_create', {
    input: { name: 'Less terminal', type: 'limit', targetType: 'app', targetValue: front.bundleId, targetDisplayName: front.name,
      limitMs: 60000, period: 'daily', allowExtensions: true },
  });
  return { xterm, goal };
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
    ({ xterm } = await blockedTerminal(screen.env, driver, home, file, 10));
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

/**
 * The program started hidden beside a panel that `startPanel` puts on a
 * 480 x 64 display, on the panel's bus or (`ownBus`) a bus of its own
 * without a StatusNotifier host: its icon must stand out on the panel.
 */
async function iconStandsOut(name, startPanel, ownBus) {
  const screen = await display(480, 64);
  let bar;
  let bus;
  let home;
  let tamrix;
  try {
    bar = await startPanel(screen.env);
    if (ownBus) bus = await sessionBus(screen.env);
    home = makeHome(ownBus ? bus.env : bar.env);
    const empty = await waitFor('the empty panel drawn', async () => {
      const shot = await picture(screen.env, `${name}-empty.png`, bar.xid);
      return shot.colours >= 1 ? shot : null;
    });
    tamrix = launch(['--hidden'], home.env);
    const shown = await waitFor('the icon standing out on the panel', async () => {
      const shot = await picture(screen.env, `${name}.png`, bar.xid);
      return shot.contrast > empty.contrast + 30 ? shot : null;
    }, 30000).catch((error) => {
      error.message += `\nprogram: ${tamrix.output.text}\npanel: ${bar.output.text}`;
      throw error;
    });
    assert.ok(shown.contrast > 30);
    // The indicator library's own icon for such a tray was built twice over,
    // and GTK logged a failed assertion as the tray took it.
    assert.doesNotMatch(tamrix.output.text, /CRITICAL|assertion/, 'a clean start');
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
}

describe('the tray icon in xfce4-panel', () => {
  // As the panel's own item, which the panel draws from the SVG; and, on a
  // bus without the panel's host, embedded in its tray by the older protocol,
  // drawn by the program from its pre-drawn image.
  // The picture of the program's black image was lost on a dark panel.
  for (const [embedded, dark] of [[false, false], [false, true], [true, false], [true, true]]) {
    const name = `panel-${dark ? 'dark' : 'light'}${embedded ? '-embedded' : ''}`;
    test(`shows on the ${dark ? 'dark' : 'light'} panel${embedded ? ', embedded' : ''}`, () =>
      iconStandsOut(name, (env) => panel(env, { dark }), embedded));
  }
});

describe('the tray icon in tint2', () => {
  // A tray of the older protocol draws the icon as given: the symbolic one
  // came out all black, invisible on tint2's black panel.
  for (const dark of [true, false]) {
    test(`shows on the ${dark ? 'dark' : 'light'} panel`, () =>
      iconStandsOut(`tint2-${dark ? 'dark' : 'light'}`, (env) => tint2Panel(env, { dark }), true));
  }
});

const keyboardGrabbed = async (env) => (await probeOn(env, 'keyboard-grabbed')).trim() === 'grabbed';

/** The process that shows window `xid`. */
async function programOf(env, xid) {
  const { stdout } = await run('xprop', ['-id', xid, '_NET_WM_PID'], { env });
  return Number(/= (\d+)/.exec(stdout)?.[1]);
}

/** The page processes of the program that shows `xid`. */
const pageProcessesOf = async (env, xid) => pageProcesses(await programOf(env, xid));

/** Opens the tray's menu on `bar` from over an overlay and picks its first (Down) or last (Up) item. */
async function pickFromTray(env, bar, key, shot) {
  const at = await placed(bar.env, bar.xid);
  // The panel holds the tray alone: the icon is its first.
  await xdotool(env, 'mousemove', '--sync', String(at.x + 16), String(at.y + Math.round(at.height / 2)));
  await waitFor('the pointer off the overlay letting the keyboard go', async () => !(await keyboardGrabbed(env)));
  await xdotool(env, 'click', '1');
  // The open menu has the keyboard.
  await waitFor('the menu holding the keyboard', () => keyboardGrabbed(env));
  await picture(env, shot);
  await xdotool(env, 'key', key, 'Return');
}

/**
 * A 1280 x 800 display under xfwm4 with xfce4-panel along its top and the
 * program driven on it: the program on the panel's bus, or (`embedded`) on a
 * bus without the panel's host, its icon then embedded in the panel's tray.
 * `typed` is a folder for the terminals' keys; stop() ends it all.
 */
async function panelDesktop(embedded) {
  const desk = { typed: mkdtempSync(join(tmpdir(), 'tamrix-typed-')) };
  desk.stop = async () => {
    await desk.session?.stop();
    desk.home?.remove();
    await desk.bar?.stop();
    await desk.bus?.stop();
    await desk.wm?.stop();
    await desk.screen?.stop();
    rmSync(desk.typed, { recursive: true, force: true });
  };
  try {
    desk.screen = await display(1280, 800);
    desk.wm = await windowManager(desk.screen.env, 'xfwm4');
    desk.bar = await panel(desk.screen.env, { dark: false });
    if (embedded) desk.bus = await sessionBus(desk.screen.env);
    desk.home = makeHome(embedded ? desk.bus.env : desk.bar.env);
    desk.session = await startSession(desk.home.env);
  } catch (error) {
    await desk.stop();
    throw error;
  }
  return desk;
}

// The panel's own item (StatusNotifier), or, on a bus without its host, an
// icon embedded in its tray by the older protocol, whose menu the program
// draws itself.
for (const embedded of [false, true]) describe(`a limit overlay over a real xterm under xfwm4 beside xfce4-panel${embedded ? ', tray embedded' : ''}`, () => {
  let desk;
  let screen;
  let bar;
  let home;
  let driver;
  let xterm;
  let typed;
  let goalId;

  before(async () => {
    desk = await panelDesktop(embedded);
    ({ screen, bar, home, typed } = desk);
    driver = desk.session.driver;
  });

  after(async () => {
    await xterm?.stop();
    await desk?.stop();
  });

  const extensions = () => invokeOk(driver, 'goals_get_extensions', { goalId });
  const grabbed = () => keyboardGrabbed(screen.env);
  const overlayUp = async () => {
    const xid = await waitFor('the limit overlay', () => windowOn(screen.env, 'Limit Reached'), 40000);
    await waitFor('the overlay holding the keyboard', grabbed);
    return xid;
  };
  /** The extension button's centre on the screen, once the page has drawn it. */
  const extendButton = (xid) => inWindow(driver, '/limit-overlay', async () => {
    const box = await waitFor('the extension button', () => driver.executeScript(`const b = document.querySelector('[data-testid="extend"]');
      if (!b || b.disabled) return null;
      const r = b.getBoundingClientRect();
      return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`));
    const at = await placed(screen.env, xid);
    return { x: Math.round(at.x + box.x), y: Math.round(at.y + box.y) };
  });
  const armed = () => inWindow(driver, '/limit-overlay', () => waitFor('the focus ring on the extension button',
    () => driver.executeScript(`const b = document.activeElement;
      return b?.dataset.testid === 'extend' && b.matches(':focus-visible') && b.dataset.armed === 'true';`)));

  test('keys typed as the overlay shows grant nothing and reach nobody; a click and a deliberate Tab and Return do', async () => {
    const file = join(typed, 'keys');
    // Half an hour used against a minute: two extensions leave it blocked.
    let goal;
    ({ xterm, goal } = await blockedTerminal(screen.env, driver, home, file, 30));
    goalId = goal.id;
    const overlay = await overlayUp();
    await extendButton(overlay);
    // The overlays' pages share one process beside the main window's.
    assert.equal((await pageProcessesOf(screen.env, overlay)).length, 2, 'one page process for the overlays');

    // Typing on in the terminal, then keys of the window manager and the
    // terminal: Alt+Tab handed to the page as Tab put the focus on "+5 more
    // minutes", and Return pressed it.
    await xdotool(screen.env, 'type', '--delay', '20', 'ls');
    await xdotool(screen.env, 'key', 'Return');
    for (const keys of [['alt+Tab'], ['alt+Tab', 'Return'], ['ctrl+Tab', 'Return'], ['super'], ['super+Tab', 'Return'],
      ['alt+F1'], ['alt+F2'], ['alt+F3'], ['alt+F7', 'Return'], ['alt+F9'], ['alt+F4'], ['Tab', 'Return'], ['Tab', 'space']]) {
      await xdotool(screen.env, 'key', '--clearmodifiers', ...keys);
    }
    for (let i = 0; i < 10; ++i) {
      await sleep(200);
      assert.equal(await windowOn(screen.env, 'Limit Reached'), overlay, 'the same overlay stays on screen');
    }
    assert.equal(await extensions(), 0, 'no key in passing granted time');
    assert.equal(readFileSync(file, 'utf8'), '', 'no key reached the blocked terminal');
    await picture(screen.env, 'overlay-after-keys-in-passing.png');

    // A keyboard user: Tab to the button, the ring seen, then Return.
    await inWindow(driver, '/limit-overlay', () => driver.executeScript('document.activeElement?.blur()'));
    await xdotool(screen.env, 'key', 'Tab');
    await armed();
    await picture(screen.env, 'overlay-extend-focused.png');
    await xdotool(screen.env, 'key', 'Return');
    await waitFor('an extension by Tab and Return', async () => (await extensions()) === 5);

    // Still over its limit: back within a check, and a deliberate click grants the second.
    const back = await overlayUp();
    const button = await extendButton(back);
    await xdotool(screen.env, 'mousemove', '--sync', String(button.x), String(button.y));
    await xdotool(screen.env, 'click', '1');
    await waitFor('an extension by a click', async () => (await extensions()) === 10);
    assert.equal(readFileSync(file, 'utf8'), '', 'no key reached the blocked terminal');
  });

  test("the tray's menu opens over the overlay: Show Tamrix brings the main window, Quit Tamrix ends the program", async () => {
    const overlay = await overlayUp();
    const pid = await programOf(screen.env, overlay);
    // The overlay came back: hidden first, it handed the activation to the terminal.
    await pickFromTray(screen.env, bar, 'Down', `tray-menu-over-overlay${embedded ? '-embedded' : ''}.png`);
    await waitFor('the main window in front', () => windowOn(screen.env, 'Tamrix'));
    await waitFor('the overlay gone', async () => (await windowOn(screen.env, 'Limit Reached')) === null);
    // The terminal in front again is blocked again (the pointer back over
    // it: over the panel, the overlay leaves the keyboard to the panel).
    await xdotool(screen.env, 'mousemove', '--sync', '640', '400');
    await xdotool(screen.env, 'windowactivate', '--sync', await windowOn(screen.env, 'Blocked Terminal'));
    await overlayUp();
    await pickFromTray(screen.env, bar, 'Up', `tray-menu-quit${embedded ? '-embedded' : ''}.png`);
    await waitFor('the program ended', () => !processAlive(pid));
  });
});

describe('under openbox, with no input', () => {
  test('idle is recorded in every tab and project row a pause covers while the tab and the project change', async () => {
    const screen = await display(1024, 768);
    let wm, tamrix;
    const home = makeHome({ DISPLAY: screen.env.DISPLAY });
    const windows = [];
    try {
      wm = await windowManager(screen.env, 'openbox');
      // Known by their class as a browser and an editor; titled from a pipe, never by a key.
      const terminal = async (instance, klass) => {
        const fifo = join(home.home, `${instance}-title`);
        await run('mkfifo', [fifo]);
        windows.push(part('xterm', ['-name', instance, '-class', klass, '-T', klass, '-e', ...titledBy(fifo)], screen.env));
        const xid = await waitFor(`the ${klass} window`, async () =>
          (await xdotool(screen.env, 'search', '--onlyvisible', '--classname', `^${instance}$`).catch(() => '')).trim());
        return { xid, fifo };
      };
      const browser = await terminal('firefox', 'Firefox');
      const editor = await terminal('code', 'Code');
      const db = prepareHome(home.home, {
        trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
        idleTimeoutMs: 1000, breakReminderMs: 0, onboardingCompleted: true,
      });
      tamrix = launch(['--hidden'], home.env);
      await waitFor('setup', () => tamrix.output.text.includes('Tamrix setup complete'), 60000);
      await idleAcrossChanges(db, tamrix.output, {
        browser,
        editor,
        // A key that writes nothing into the terminal.
        type: () => xdotool(screen.env, 'key', 'shift'),
        retitle: (w, title) => writeFile(w.fifo, `${title}\n`),
        focus: (w) => xdotool(screen.env, 'windowactivate', '--sync', w.xid),
      });
    } finally {
      if (tamrix) {
        tamrix.child.kill('SIGTERM');
        await tamrix.exited;
        mkdirSync(artifacts, { recursive: true });
        writeFileSync(join(artifacts, 'idle-across-changes-x11.log'), tamrix.output.text);
      }
      for (const w of windows) await w.stop();
      await wm?.stop();
      await screen.stop();
      home.remove();
    }
  });
});

// The pomodoro's overlays over a real xterm: the focus overlay over the
// screen, beside the panel whose tray menu must still open over it, and the
// end screens, which must let the user go back to work.
for (const embedded of [false, true]) describe(`the pomodoro's overlays over a real xterm under xfwm4 beside xfce4-panel${embedded ? ', tray embedded' : ''}`, () => {
  const POMODORO = { durationSeconds: 600, breakSeconds: 600, longBreakSeconds: 2, sessionsBeforeLongBreak: 2, allowedTargets: [] };
  let desk;
  let screen;
  let bar;
  let driver;
  let typed;
  let work;

  before(async () => {
    desk = await panelDesktop(embedded);
    ({ screen, bar, typed } = desk);
    driver = desk.session.driver;
    work = await terminalInFront(screen.env, driver, join(typed, 'keys'), 'Work Terminal');
  });

  after(async () => {
    await work?.xterm.stop();
    await desk?.stop();
  });

  const grabbed = () => keyboardGrabbed(screen.env);
  const overlayTitled = (title) => windowOn(screen.env, title);
  const mainInFront = async () => (await xdotool(screen.env, 'getactivewindow')).trim() === String(Number(await windowOn(screen.env, 'Tamrix')));
  /** A pomodoro started with the main window in front, then the terminal brought forward: covered. */
  const focusOverlay = async (config) => {
    await invokeOk(driver, 'window_show');
    await waitFor('the main window in front', mainInFront);
    await invokeOk(driver, 'pomodoro_start', { input: config });
    await xdotool(screen.env, 'windowactivate', '--sync', work.terminal);
    const xid = await waitFor('the focus overlay', () => overlayTitled('Focus Mode'), 40000);
    await waitFor('the overlay holding the keyboard', grabbed);
    return xid;
  };
  /** Whether window `xid` is stacked above window `other`, as the window manager lists them. */
  const above = async (xid, other) => {
    const { stdout } = await run('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], { env: screen.env });
    const order = (stdout.split('#')[1] ?? '').split(',').map((id) => Number(id.trim()));
    return order.indexOf(Number(xid)) > order.indexOf(Number(other));
  };
  /**
   * An end screen showing `text`: it holds no keys, and the terminal the
   * user brings forward comes above it and gets what is typed.
   */
  const letsGo = async (xid, text, shot) => {
    await inWindow(driver, '/pomodoro-overlay', () => waitForText(driver, text));
    await waitFor('the keyboard free', async () => !(await grabbed()));
    await picture(screen.env, shot);
    const typedBefore = readFileSync(join(typed, 'keys'), 'utf8');
    await xdotool(screen.env, 'windowactivate', '--sync', work.terminal);
    await waitFor('the terminal above the end screen', () => above(work.terminal, xid));
    await xdotool(screen.env, 'type', '--delay', '20', 'back to work');
    await waitFor('the keys in the terminal', () => readFileSync(join(typed, 'keys'), 'utf8') === `${typedBefore}back to work`);
    for (let i = 0; i < 5; ++i) {
      await sleep(200);
      assert.ok(await above(work.terminal, xid), 'the end screen stays below the terminal');
    }
    await invokeOk(driver, 'pomodoro_dismiss');
    await waitFor('the end screen gone', async () => (await overlayTitled('Focus Mode')) === null);
  };
  /**
   * The screen of a natural end holds no keys as it appears; a completed
   * pomodoro still covers every application brought forward until the user
   * is done with it, then the terminal gets what is typed.
   */
  const coversUntilDone = async (xid, text, shot) => {
    await inWindow(driver, '/pomodoro-overlay', () => waitForText(driver, text));
    await waitFor('the keyboard free', async () => !(await grabbed()));
    await picture(screen.env, shot);
    await xdotool(screen.env, 'windowactivate', '--sync', work.terminal);
    await waitFor('the end screen over the terminal', async () => (await overlayTitled('Focus Mode')) !== null && above(xid, work.terminal));
    await invokeOk(driver, 'pomodoro_dismiss');
    await waitFor('the end screen gone', async () => (await overlayTitled('Focus Mode')) === null);
    const typedBefore = readFileSync(join(typed, 'keys'), 'utf8');
    await xdotool(screen.env, 'windowactivate', '--sync', work.terminal);
    await xdotool(screen.env, 'type', '--delay', '20', 'back to work');
    await waitFor('the keys in the terminal', () => readFileSync(join(typed, 'keys'), 'utf8') === `${typedBefore}back to work`);
  };

  test('a pomodoro stopped in its break leaves the keyboard and the top of the desktop to the user; one that ends by itself covers until it is done with', async () => {
    await focusOverlay(POMODORO);
    await invokeOk(driver, 'pomodoro_skip_focus');
    const xid = await waitFor('the overlay', () => overlayTitled('Focus Mode'));
    await inWindow(driver, '/pomodoro-overlay', () => waitForText(driver, 'Breathe. Relax your eyes.'));
    await waitFor('the break holding the keyboard', grabbed);
    await invokeOk(driver, 'pomodoro_stop');
    await letsGo(xid, 'Session Ended', `end-screen-stopped${embedded ? '-embedded' : ''}.png`);

    // One focus and its long break: the screen of a natural end.
    const focus = await focusOverlay({ ...POMODORO, sessionsBeforeLongBreak: 1 });
    await invokeOk(driver, 'pomodoro_skip_focus');
    await waitFor('the pomodoro completed', async () => (await invokeOk(driver, 'pomodoro_get_state')).status === 'completed', 30000);
    await coversUntilDone(focus, 'Pomodoro Complete!', `end-screen-completed${embedded ? '-embedded' : ''}.png`);
  });

  test("the tray's menu opens over the focus overlay: Show Tamrix brings the main window, Quit Tamrix ends the program", async () => {
    const overlay = await focusOverlay(POMODORO);
    const pid = await programOf(screen.env, overlay);
    await pickFromTray(screen.env, bar, 'Down', `tray-menu-over-focus${embedded ? '-embedded' : ''}.png`);
    await waitFor('the main window in front', mainInFront);
    await waitFor('the overlay gone', async () => (await overlayTitled('Focus Mode')) === null);
    // The terminal in front again is covered again (the pointer back over it).
    await xdotool(screen.env, 'mousemove', '--sync', '640', '400');
    await xdotool(screen.env, 'windowactivate', '--sync', work.terminal);
    await waitFor('the focus overlay back', () => overlayTitled('Focus Mode'), 40000);
    await waitFor('the overlay holding the keyboard', grabbed);
    await pickFromTray(screen.env, bar, 'Up', `tray-menu-quit-over-focus${embedded ? '-embedded' : ''}.png`);
    await waitFor('the program ended', () => !processAlive(pid));
  });
});

describe('the goal form in the real window', () => {
  // 2560 x 1600 at scale 2 lays the page out in 1280 x 800 points.
  for (const [width, height, scale] of [[1024, 600, 1], [1200, 800, 1], [2560, 1600, 2]]) {
    test(`on a ${width} x ${height} screen${scale > 1 ? ` at scale ${scale}` : ''} keeps its actions in view`, async () => {
      const screen = await display(width, height);
      let wm;
      let home;
      let session;
      try {
        wm = await windowManager(screen.env, 'xfwm4');
        home = makeHome({ DISPLAY: screen.env.DISPLAY, GDK_SCALE: String(scale) });
        session = await startSession(home.env);
        const { driver } = session;
        await clickText(driver, 'Get Started');
        await waitForText(driver, 'Total Active Time');
        await navigate(driver, '#/screen-time');
        await clickText(driver, '+ Add Screen Time');
        await waitFor('the form', () => driver.executeScript('return !!document.querySelector(\'[data-testid="goal-form"]\')'));
        // The longest form: its hours and extensions shown.
        await driver.executeScript(`for (const s of document.querySelectorAll('[data-testid="goal-form"] [role="switch"]'))
          if (s.getAttribute('aria-checked') !== 'true') s.click();`);
        const box = await waitFor('the actions laid out', () => driver.executeAsyncScript(`const done = arguments[0];
          const form = document.querySelector('[data-testid="goal-form"]');
          Promise.all(form.getAnimations({ subtree: true }).map((a) => a.finished)).then(() => {
            const r = document.querySelector('[data-testid="goal-form-actions"]')?.getBoundingClientRect();
            const create = [...form.querySelectorAll('button')].find((b) => b.innerText.trim() === 'Create Goal');
            done(r && create ? { top: r.top, bottom: r.bottom, height: window.innerHeight, create: create.getBoundingClientRect().bottom } : null);
          });`));
        assert.ok(box.top >= 0 && box.bottom <= box.height && box.create <= box.height, JSON.stringify(box));
        await sleep(1000);  // the page paints a while after its layout
        await picture(screen.env, `goal-form-${width}x${height}${scale > 1 ? `@${scale}` : ''}.png`, await windowOn(screen.env, 'Tamrix'));
      } finally {
        await session?.stop();
        home?.remove();
        await wm?.stop();
        await screen.stop();
      }
    });
  }
});
