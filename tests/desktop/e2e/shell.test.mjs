// The real program on the test desktop: its page's bridge, the tray menu, the
// global shortcut, closing to the tray, a hidden start, a second launch and
// quitting. Run by scripts/test-desktop.sh (Xvfb, a private session bus, the
// fake tray host and notification daemon).
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { Key } from 'selenium-webdriver';
import { after, before, describe, test } from './bounds.mjs';
import { prepareHome, rows, windowManager, windowOn, xdotool } from './desktops.mjs';
import {
  busEvents,
  dataDir,
  fakeApps,
  holdKeys,
  invoke,
  invokeText,
  launch,
  makeHome,
  pageProcesses,
  pressKeys,
  probeRun,
  processAlive,
  screenshot,
  sleep,
  startSession,
  visibleWindow,
  waitFor,
  windowPid,
  windowsTitled,
  writeFile,
} from './harness.mjs';

const MENU = [
  'Show Tamrix', '---', 'Pomodoro', 'Export Data', '---',
  'Settings...', 'Check for Updates...', 'About Tamrix', '---', 'Quit Tamrix',
];

async function hash(driver) {
  return driver.executeScript('return window.location.hash');
}

describe('the program driven through its main web view', () => {
  let home;
  let session;
  let driver;
  let mainWindow;

  before(async () => {
    home = makeHome();
    session = await startSession(home.env);
    driver = session.driver;
    mainWindow = await waitFor('the main window on screen', () => visibleWindow('Tamrix'));
  });

  after(async () => {
    await session?.stop();
    home?.remove();
  });

  test('commands answer through window.__tamrixShell and unknown ones are refused', async () => {
    assert.deepEqual(await invoke(driver, 'app_version'), { ok: '1.0.1' });
    assert.deepEqual(await invoke(driver, 'settings_get_all'), {
      ok: {
        trackKeystrokes: true,
        trackMouseClicks: true,
        launchAtLogin: false,
        idleTimeoutMs: 300000,
        breakReminderMs: 0,
        onboardingCompleted: false,
      },
    });
    // The page receives the core's key order.
    assert.equal(await invokeText(driver, 'settings_get_all'), '{"trackKeystrokes":true,"trackMouseClicks":true,' +
      '"launchAtLogin":false,"idleTimeoutMs":300000,"breakReminderMs":0,"onboardingCompleted":false}');
    assert.deepEqual(await invoke(driver, 'no_such_command'), { error: 'Command no_such_command not found' });
    assert.deepEqual(await invoke(driver, 'App_version'), { error: 'Command App_version not found' });
    // Plug-in commands the shell does not grant are refused, with no handler run.
    assert.deepEqual(await invoke(driver, 'plugin:dialog|save'), { error: 'Command plugin:dialog|save not allowed' });
    assert.deepEqual(await invoke(driver, 'plugin:os|platform'), { ok: 'linux' });
    // A missing argument is rejected by the dispatcher with its own text.
    assert.deepEqual(await invoke(driver, 'window_show_goal'), {
      error: 'command window_show_goal missing required key goalId',
    });
  });

  test('the main window carries the program\'s own icon', async () => {
    assert.equal((await probeRun('icon-sizes', mainWindow)).trim(), '32x32 128x128 256x256');
  });

  test("an export's progress events reach the page before its reply", async () => {
    // The events and the reply leave the task thread in that order and must
    // arrive in it: the export screen shows 100 % before the text.
    const seen = await driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const seen = [];
      const shell = window.__tamrixShell;
      shell.listen('export:progress', (e) => seen.push(e.payload.currentDay)).then((unlisten) =>
        shell.invoke('export_for_llm', { startDate: '2024-03-01', endDate: '2024-03-05', format: 'json' }).then(
          () => { seen.push('reply'); unlisten(); done(seen); },
          (error) => done(['error', String(error)])));`);
    assert.deepEqual(seen, [1, 2, 3, 4, 5, 5, 'reply']);
  });

  test('the bridge object is frozen and the page cannot replace it', async () => {
    const result = await driver.executeScript(`
      const before = window.__tamrixShell;
      try { window.__tamrixShell = {}; } catch {}
      try { before.invoke = () => 1; } catch {}
      return { same: window.__tamrixShell === before, frozen: Object.isFrozen(before), tamrix: typeof window.tamrix };`);
    assert.deepEqual(result, { same: true, frozen: true, tamrix: 'object' });
  });

  test('the embedded page is on screen', async () => {
    // A fresh home has not been through onboarding, so the dashboard hands over to it; a screen
    // inside the layout shows the sidebar.
    await driver.executeScript(`window.location.hash = '#/settings'`);
    // The sidebar laid out and two frames drawn since: the layout, not the
    // loading screen (whose logo alone has many colours), is on screen.
    const border = await waitFor('the sidebar laid out, the loading screen gone', async () =>
      driver.executeAsyncScript(`const done = arguments[0];
        const aside = document.querySelector('aside');
        const box = aside && aside.getBoundingClientRect();
        if (!box || box.width < 1 || document.getElementById('loading-screen')) return done(null);
        requestAnimationFrame(() => requestAnimationFrame(() =>
          done({ x: Math.round(box.right) - 1, y: Math.round(box.top + box.height * 0.75) })));`));
    // The web view paints a little after the frame: wait until the window
    // shows the sidebar's right border, a line the loading screen does not have.
    const shot = await waitFor('the layout painted', async () => {
      const taken = await screenshot('main-window.png', mainWindow, [[border.x, border.y], [border.x + 4, border.y]]);
      const [line, beside] = taken.pixels;
      return line && beside && line.join() !== beside.join() ? taken : null;
    });
    assert.ok(shot.file);
  });

  test('tray menu items show the window and lead the page to their screen', async () => {
    assert.deepEqual((await probeRun('menu-labels')).trim().split('\n'), MENU);
    // The desktop draws the shortcut from the exported item's property.
    assert.deepEqual((await probeRun('menu-shortcuts')).trim().split('\n'), ['Show Tamrix\tControl+Shift+o', 'Quit Tamrix\tControl+q']);
    assert.ok(busEvents().some((e) => e.type === 'tray-registered'));

    await probeRun('menu-click', 'Settings...');
    await waitFor('the settings route', async () => (await hash(driver)) === '#/settings');
    await probeRun('menu-click', 'Pomodoro');
    await waitFor('the pomodoro route', async () => (await hash(driver)) === '#/pomodoro');

    // The page hears the menu's events through its own subscriptions.
    await driver.executeScript(`
      window.__heard = [];
      window.__tamrixShell.listen('action:openAbout', (r) => window.__heard.push(r));`);
    await probeRun('menu-click', 'About Tamrix');
    const heard = await waitFor('action:openAbout', async () => {
      const h = await driver.executeScript('return window.__heard');
      return h.length ? h : null;
    });
    assert.equal(heard[0].event, 'action:openAbout');
    assert.equal(heard[0].payload, null);
  });

  test('the tray item names a symbolic icon and its title carries the pomodoro countdown', async () => {
    // A black picture vanished on dark panels; panels recolour symbolic icons.
    assert.equal((await probeRun('tray-property', 'IconName')).trim(), 'com.tamrix.app-symbolic');
    const folder = (await probeRun('tray-property', 'IconThemePath')).trim();
    assert.match(readFileSync(join(folder, 'com.tamrix.app-symbolic.svg'), 'utf8'), /^<svg/);
    // Panels that draw no label (xfce4-panel's) show the title as the tooltip.
    assert.equal((await probeRun('tray-property', 'Title')).trim(), 'Tamrix - Activity Tracker');
    await invoke(driver, 'pomodoro_start', { input: { durationSeconds: 1500, breakSeconds: 300, longBreakSeconds: 900, sessionsBeforeLongBreak: 4, allowedTargets: [] } });
    try {
      await waitFor('the countdown in the title', async () =>
        /^Tamrix - Activity Tracker \(🎯 2[45]:\d\d\)$/.test((await probeRun('tray-property', 'Title')).trim()));
    } finally {
      await invoke(driver, 'pomodoro_stop');
      await invoke(driver, 'pomodoro_dismiss');
    }
    await waitFor('the title without it', async () => (await probeRun('tray-property', 'Title')).trim() === 'Tamrix - Activity Tracker');
    await waitFor('the main window back', () => visibleWindow('Tamrix'));
  });

  test('Ctrl+Shift+O hides and shows the main window', async () => {
    await pressKeys('ctrl+shift+o');
    await waitFor('the window hidden', async () => (await windowsTitled('Tamrix')).length === 0);
    await pressKeys('ctrl+shift+o');
    await waitFor('the window back', async () => (await windowsTitled('Tamrix')).length === 1);
  });

  test('a held Ctrl+Shift+O toggles once, not at every key repeat', async () => {
    await waitFor('the window shown', async () => (await windowsTitled('Tamrix')).length === 1);
    const seen = [];
    await holdKeys('ctrl+shift+o', 1500, async () => seen.push((await windowsTitled('Tamrix')).length));
    await sleep(300);
    seen.push((await windowsTitled('Tamrix')).length);
    // Shown until the press, hidden from then on: never shown again.
    const hiddenFrom = seen.indexOf(0);
    assert.ok(hiddenFrom >= 0, `never hidden: ${seen}`);
    assert.deepEqual(seen.slice(hiddenFrom).filter((n) => n !== 0), [], `toggled again while held: ${seen}`);
    await pressKeys('ctrl+shift+o');
    await waitFor('the window back', async () => (await windowsTitled('Tamrix')).length === 1);
  });

  test('closing the main window hides it and the program keeps running', async () => {
    const pid = await windowPid(mainWindow);
    await probeRun('close', mainWindow);
    await waitFor('the window hidden', async () => (await windowsTitled('Tamrix')).length === 0);
    await new Promise((r) => setTimeout(r, 500));
    assert.ok(processAlive(pid));
    assert.deepEqual(await invoke(driver, 'app_version'), { ok: '1.0.1' });
    await probeRun('menu-click', 'Show Tamrix');
    await waitFor('the window back', async () => (await windowsTitled('Tamrix')).length === 1);
  });
});

/** The WebKit helper processes the program started (its network and web processes). */
async function webProcesses(pid) {
  try {
    const { stdout } = await promisify(execFile)('pgrep', ['-P', String(pid), '-l']);
    return stdout.split('\n').filter((line) => / WebKit/.test(line));
  } catch {
    return [];  // no children at all
  }
}

describe('the program started on its own', () => {
  test('a hidden start runs no web process until the tray shows the window, whose page then loads and draws', async () => {
    const home = makeHome({ TAMRIX_LOG: 'info,tamrix_lib::shell=debug' });
    const run = launch(['--hidden'], home.env);
    try {
      await waitFor('the tray menu', async () => (await probeRun('menu-labels')).includes('Pomodoro'));
      await waitFor('setup', () => run.output.text.includes('Tamrix setup complete'));
      assert.deepEqual(await webProcesses(run.child.pid), []);
      assert.doesNotMatch(run.output.text, /Page loaded in window main/);

      // The item's navigation is sent with the show, before the page listens.
      await probeRun('menu-click', 'Pomodoro');
      const [xid] = await waitFor('the window', async () => {
        const shown = await windowsTitled('Tamrix');
        return shown.length === 1 && shown;
      });
      await waitFor('the page loaded', () => run.output.text.includes('Page loaded in window main'));
      assert.notDeepEqual(await webProcesses(run.child.pid), []);
      const shot = await waitFor('the page drawn', async () => {
        const taken = await screenshot('hidden-start-first-show.png', xid);
        return taken.colours > 16 ? taken : null;
      });
      assert.ok(shot.file);
    } finally {
      run.child.kill('SIGTERM');
      await run.exited;
      home.remove();
    }
  });

  // Minimised, the window stayed mapped for GTK, so capture still passed
  // every second for a page nobody saw.
  test('a minimised main window counts as hidden until it is brought back', async () => {
    const wm = await windowManager(process.env, 'openbox');
    const home = makeHome({ TAMRIX_LOG: 'info,tamrix_lib::app_setup=debug' });
    const run = launch([], home.env);
    const said = (line) => run.output.text.split('\n').filter((l) => l.endsWith(line)).length;
    try {
      const xid = await waitFor('the main window', () => windowOn(process.env, 'Tamrix'));
      await waitFor('shown', () => said('Main window shown') === 1);
      await xdotool(process.env, 'windowminimize', xid);
      await waitFor('hidden once minimised', () => said('Main window hidden') === 1);
      await xdotool(process.env, 'windowactivate', xid);
      await waitFor('shown again', () => said('Main window shown') === 2);
    } finally {
      run.child.kill('SIGTERM');
      await run.exited;
      home.remove();
      await wm.stop();
    }
  });

  test('--hidden starts with no window, a second launch shows it, Quit ends with status 0', async () => {
    const home = makeHome();
    let first;
    try {
      first = launch(['--hidden'], home.env);
      await waitFor('the tray icon', () =>
        busEvents().some((e) => e.type === 'tray-registered') && probeRun('menu-labels').then((l) => l.includes('Quit')),
      );
      await waitFor('setup', () => first.output.text.includes('Tamrix setup complete'));
      assert.match(first.output.text, /Tamrix launched with --hidden flag \(login item\)/);
      assert.match(first.output.text, /Skipping window show - launched at login \(hidden mode\)/);
      // Written to a pipe (a file, the journal), the lines carried colour codes.
      assert.doesNotMatch(first.output.text, /\x1b\[/);
      assert.deepEqual(await windowsTitled('Tamrix'), []);

      const second = launch([], home.env);
      assert.equal((await second.exited).code, 0);
      await waitFor('the window shown by the second launch', async () => (await windowsTitled('Tamrix')).length === 1);

      await probeRun('menu-click', 'Quit Tamrix');
      const exit = await Promise.race([first.exited, new Promise((r) => setTimeout(() => r('still running'), 15000))]);
      assert.deepEqual(exit, { code: 0, signal: null });
    } finally {
      // A failure above leaves the first copy running; the next start must not find it.
      if (first && first.child.exitCode === null && first.child.signalCode === null) {
        first.child.kill('SIGKILL');
        await first.exited;
      }
      home.remove();
    }
  });
});

describe('Ctrl+Q in the main window', () => {
  test('quits, as the tray menu beside "Quit Tamrix" says', async () => {
    const home = makeHome();
    const started = launch([], home.env);
    try {
      const xid = await waitFor('the main window', () => visibleWindow('Tamrix'));
      await waitFor('setup', () => started.output.text.includes('Tamrix setup complete'));
      await promisify(execFile)('xdotool', ['windowfocus', '--sync', xid]);
      await pressKeys('ctrl+q');
      const exit = await Promise.race([started.exited, sleep(15000).then(() => 'still running')]);
      assert.deepEqual(exit, { code: 0, signal: null });
    } finally {
      if (started.child.exitCode === null && started.child.signalCode === null) {
        started.child.kill('SIGKILL');
        await started.exited;
      }
      home.remove();
    }
  });
});

// A desktop without a tray (GNOME's) leaves the page as the only way out.
describe('"Quit Tamrix" in the page', () => {
  test('reached by keyboard, it ends the program with the open row closed', async () => {
    const home = makeHome();
    prepareHome(home.home, { trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
      idleTimeoutMs: 300000, breakReminderMs: 0, onboardingCompleted: true });
    const session = await startSession(home.env);
    const apps = fakeApps();
    try {
      const { driver } = session;
      const pid = await windowPid(await waitFor('the main window', () => visibleWindow('Tamrix')));
      const here = () => driver.executeScript('return document.activeElement?.textContent?.trim() ?? null');
      for (let i = 0; i < 80 && (await here()) !== 'Quit Tamrix'; ++i) await driver.actions().sendKeys(Key.TAB).perform();
      assert.equal(await here(), 'Quit Tamrix');
      // Another program in front, with its row open, while the page keeps its focus.
      await apps.activate(await apps.window('quitprobe', 'QuitProbe', 41017, 'Quit probe'));
      const db = join(dataDir(home.home), 'activity.db');
      const open = await waitFor('the open row of the program in front', async () =>
        (await rows(db, "SELECT id FROM app_sessions WHERE session_type = 'app' AND app_name = 'QuitProbe'"))[0]);
      await sleep(300);
      const asked = Date.now();
      // The driver may lose its view before it answers: the program has ended.
      await driver.actions().sendKeys(Key.ENTER).perform().catch(() => {});
      await waitFor('the program ended', () => !processAlive(pid), 20000);
      const [row] = await rows(db, `SELECT start_time, end_time, duration_ms FROM app_sessions WHERE id = ${open.id}`);
      assert.ok(row.end_time >= asked, JSON.stringify({ row, asked }));
      assert.equal(row.duration_ms, row.end_time - row.start_time);
    } finally {
      await apps.close();
      await session.stop();
      home.remove();
    }
  });
});

describe('a start that cannot go on', () => {
  // Dismissed as a user does, with the title bar's close button, or ended by
  // a logout or a service manager, which it ignored before.
  const dismissals = {
    'its close button': (dialog) => probeRun('close', dialog),
    SIGTERM: (_, started) => started.child.kill('SIGTERM'),
  };

  for (const [how, dismiss] of Object.entries(dismissals)) {
    test(`with a damaged database shows a message naming the file and the reason, and ends by ${how}`, async () => {
      const home = makeHome();
      try {
        const database = join(dataDir(home.home), 'activity.db');
        const bytes = randomBytes(64 * 1024);
        writeFile(database, bytes);
        const started = launch([], home.env);
        const dialog = await waitFor('the message window', () => visibleWindow('Tamrix cannot start'));
        await waitFor('the message drawn', async () => (await screenshot('start-failure.png', dialog)).colours > 8);
        assert.match(started.output.text, /^Failed to initialize app state: timed out waiting for connection: file is not a database$/m);
        assert.deepEqual(await windowsTitled('Tamrix'), []);
        // The page begun early is gone with its processes: nothing can call
        // into the program that never started.
        await waitFor('no page process left', () => pageProcesses(started.child.pid).length === 0);

        await dismiss(dialog, started);
        assert.deepEqual(await started.exited, { code: 1, signal: null });
        assert.ok(readFileSync(database).equals(bytes));
      } finally {
        home.remove();
      }
    });
  }

  test('because a copy that holds the data folder does not answer shows it in the same window, not only on standard error', async () => {
    const home = makeHome();
    const lock = join(dataDir(home.home), 'tamrix.lock');
    writeFile(lock, '');
    // Holds the folder as a running copy does, with no socket to answer on.
    const holder = spawn('flock', [lock, 'sleep', '600'], { stdio: 'ignore' });
    try {
      await waitFor('the lock held', async () => {
        const probe = spawn('flock', ['--nonblock', lock, 'true']);
        return (await new Promise((r) => probe.on('exit', r))) !== 0;
      });
      const started = launch([], home.env);
      await waitFor('the message window', () => visibleWindow('Tamrix cannot start'));
      assert.match(started.output.text, /did not answer; this copy records nothing and ends\./);
      started.child.kill('SIGTERM');
      assert.deepEqual(await started.exited, { code: 1, signal: null });
    } finally {
      holder.kill('SIGKILL');
      home.remove();
    }
  });
});
