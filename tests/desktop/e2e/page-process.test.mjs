// The page's process killed under the program's windows, as an out-of-memory
// kill or a crash of the web engine ends it: each page comes back working,
// a limit overlay lets go of the keyboard while its page is gone and blocks
// again once it is back, and a page whose process keeps ending is given up
// instead of restarted for ever.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { after, before, describe, test } from './bounds.mjs';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import {
  clickText, freePort, inWindow, invokeOk, launch, makeHome, pageProcesses, probeRun, processAlive, screenshot, visibleWindow, waitFor,
  waitForText, windowsTitled,
} from './harness.mjs';
import { openProbes, PROBES, seedTodaysUse, writeProbeEntries } from './stand-ins.mjs';

const keyboard = async () => (await probeRun('keyboard-grabbed')).trim();

describe('the page process killed under the windows', () => {
  let home;
  let tamrix;
  let driverProcess;
  let driverUrl;
  let driver;
  let probes;
  // The process of each window's page, by label.
  const pages = {};
  const log = () => tamrix.output.text;
  const count = (text) => log().split(text).length - 1;

  // A page's crash ends the driver's session (WebKit's rule for a driven
  // page), so the driver attaches to the running program through its
  // inspector server, and attaches again after each kill.
  async function attach() {
    try {
      await driver?.quit();
    } catch {}  // ended with the page
    driver = await WebDriver.createSession(new Executor(new HttpClient(driverUrl)), new Capabilities({ browserName: 'Tamrix' }));
    await driver.manage().setTimeouts({ script: 15000 });
    await waitFor('the bridge in the page', () =>
      driver.executeScript('return document.readyState === "complete" && !!window.__tamrixShell'));
  }

  before(async () => {
    const [inspector, port] = [await freePort(), await freePort()];
    home = makeHome({
      TAMRIX_AUTOMATION: '1', WEBKIT_INSPECTOR_SERVER: `127.0.0.1:${inspector}`, TAMRIX_LOG: 'info,tamrix_lib::shell=debug',
    });
    writeProbeEntries(home.home);
    tamrix = launch([], home.env);
    await waitFor('setup', () => log().includes('Tamrix setup complete'), 60000);
    driverProcess = spawn('WebKitWebDriver', [`--port=${port}`, `--target=127.0.0.1:${inspector}`], { stdio: 'ignore' });
    driverUrl = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', async () => (await fetch(`${driverUrl}/status`)).ok, 10000);
    await attach();
    probes = await openProbes();
    await seedTodaysUse(home.home);
    [pages.main] = await waitFor("the main window's page process", () => {
      const found = pageProcesses(tamrix.child.pid);
      return found.length ? found : null;
    });
  });

  after(async () => {
    await probes?.close();
    try {
      await driver?.quit();
    } catch {}
    driverProcess?.kill('SIGTERM');
    if (tamrix) {
      tamrix.child.kill('SIGTERM');
      await tamrix.exited;
    }
    home?.remove();
  });

  /**
   * Kills the page process of window `label`: "reloaded" once the program has
   * said so and its page is loaded again (its new process noted), or "given
   * up" when the program says it gives the window up.
   */
  async function killPage(label) {
    const before = new Set(pageProcesses(tamrix.child.pid));
    const reloading = count(`The page's process ended (crashed); reloading ${label}\n`);
    const loaded = count(`The page of ${label} is loaded again`);
    const givenUp = count(`The page's process of ${label} ended (crashed) 4 times within 60 s`);
    process.kill(pages[label], 'SIGKILL');
    const outcome = await waitFor(`the program's word on the killed page of ${label}`, () => {
      if (count(`The page's process of ${label} ended (crashed) 4 times within 60 s`) > givenUp) return 'given up';
      if (count(`reloading ${label}\n`) > reloading && count(`The page of ${label} is loaded again`) > loaded) return 'reloaded';
      return null;
    }, 30000).catch((error) => {
      error.message += `\nthe program said:\n${log().slice(-3000)}`;
      throw error;
    });
    assert.ok(processAlive(tamrix.child.pid), 'the program lives on');
    if (outcome === 'reloaded') pages[label] = pageProcesses(tamrix.child.pid).find((p) => !before.has(p));
    return outcome;
  }

  /** Kills the page of `label` until the program gives it up: how many kills that took. */
  async function killUntilGivenUp(label) {
    // Up to three reloads a minute; this run's earlier kills may count among them.
    for (let kills = 1; kills <= 4; ++kills) {
      if (await killPage(label) === 'given up') return kills;
      assert.ok(pages[label], `a new page process for ${label}`);
    }
    assert.fail(`${label} was reloaded a fifth time within a minute`);
  }

  test("the main window's page comes back working, with calls in flight when it died", async () => {
    // Calls on their way, large replies among them: none is answered into
    // the page that went, nor takes the program down.
    await driver.executeScript(`for (let i = 0; i < 50; i++)
      window.__tamrixShell.invoke(i % 2 ? 'get_all_app_defaults' : 'settings_get_all').catch(() => {});`);
    const killed = pages.main;
    assert.equal(await killPage('main'), 'reloaded');
    assert.ok(pages.main && pages.main !== killed, 'a new page process');
    assert.match(log(), /WARN +tamrix_lib::shell: The page's process ended \(crashed\); reloading main/);
    await attach();
    assert.equal(await invokeOk(driver, 'plugin:os|platform'), 'linux');
    await waitFor('a screen drawn', () => driver.executeScript('return !!document.querySelector("[data-screen]")'));
  });

  test('a limit overlay whose page dies lets the keyboard go at once, and blocks again once its page is back', async () => {
    await invokeOk(driver, 'goals_create', {
      input: { name: 'Less video', type: 'limit', targetType: 'app', targetValue: PROBES.video.id, targetDisplayName: PROBES.video.name,
        limitMs: 300000, period: 'daily', allowExtensions: true },
    });
    await probes.activate('video');
    const overlay = await waitFor('the limit overlay', () => visibleWindow('Limit Reached'), 40000);
    await waitFor('the overlay holding the keyboard', async () => (await keyboard()) === 'grabbed');
    await waitFor("the overlay's page loaded", () => log().includes('Page loaded in window limit-overlay'));
    pages['limit-overlay'] = pageProcesses(tamrix.child.pid).find((p) => p !== pages.main);

    const reloaded = killPage('limit-overlay');
    // It kept the keyboard with nothing to answer in it: the desktop was locked.
    await waitFor('the keyboard let go', async () => (await keyboard()) === 'free', 20000, 20);
    assert.equal(await reloaded, 'reloaded');
    // Taken again once the page is back, not before (the line comes first).
    await waitFor('the overlay holding the keyboard again', async () => (await keyboard()) === 'grabbed');
    assert.deepEqual(await windowsTitled('Limit Reached'), [overlay], 'the same overlay, still on screen');
    // Its buttons answer again.
    await attach();
    await inWindow(driver, '/limit-overlay', async () => {
      await waitForText(driver, '+5 more minutes');
      await clickText(driver, '+5 more minutes', { hidesWindow: true });
    });
    await waitFor('the overlay gone with the extension', async () => !(await visibleWindow('Limit Reached')));
    await waitFor('the keyboard free again', async () => (await keyboard()) === 'free');
  });

  test("the two overlays share one page process, apart from the main window's", async () => {
    // Built beside the limit overlay, whose window stays, hidden, after the extension.
    const known = pageProcesses(tamrix.child.pid);
    await invokeOk(driver, 'window_show_overlay');
    await waitFor('the pomodoro overlay', () => visibleWindow('Focus Mode'));
    await waitFor("the pomodoro overlay's page loaded", () => log().includes('Page loaded in window pomodoro-overlay'));
    assert.deepEqual(pageProcesses(tamrix.child.pid), known, 'no page process of its own');
    const reloads = (label) => count(`The page's process ended (crashed); reloading ${label}\n`);
    const [main, pomodoro] = [reloads('main'), reloads('pomodoro-overlay')];
    assert.equal(await killPage('limit-overlay'), 'reloaded');
    await waitFor('the pomodoro overlay reloaded with it', () => reloads('pomodoro-overlay') > pomodoro);
    assert.equal(reloads('main'), main, "the main window's page lives on");
    await attach();
    // Closed, and its page process with it, so that the tests below meet the limit overlay's alone.
    await invokeOk(driver, 'pomodoro_dismiss');
    await waitFor('the pomodoro overlay closed', async () => (await windowsTitled('Focus Mode', { visibleOnly: false })).length === 0);
    await waitFor("the page processes of the main window and the limit overlay alone", () => pageProcesses(tamrix.child.pid).length === 2);
    pages['limit-overlay'] = pageProcesses(tamrix.child.pid).find((p) => p !== pages.main);
  });

  test('an overlay whose page keeps dying is closed and lets the keyboard go; the block builds a working one again', async () => {
    await probes.activate('editor');
    await probes.activate('video');
    await waitFor('the limit overlay', () => visibleWindow('Limit Reached'), 40000);
    await waitFor('the overlay holding the keyboard', async () => (await keyboard()) === 'grabbed');
    await killUntilGivenUp('limit-overlay');
    assert.match(log(), /ERROR +tamrix_lib::shell: The page's process of limit-overlay ended \(crashed\) 4 times within 60 s; closing it/);
    await waitFor('the overlay closed', async () => (await windowsTitled('Limit Reached', { visibleOnly: false })).length === 0);
    assert.equal(await keyboard(), 'free');
    // The block is still in force: the next limit check builds the overlay anew.
    await waitFor('a new limit overlay', () => visibleWindow('Limit Reached'), 40000);
    await waitFor('the new overlay holding the keyboard', async () => (await keyboard()) === 'grabbed');
    await attach();
    await inWindow(driver, '/limit-overlay', () => waitForText(driver, 'Limit Reached'));
  });

  test('an overlay whose page never loads lets the keyboard go until it has', async () => {
    // Spent this minute's reloads: the next end closes the overlay, and the
    // block builds it again with a page process of its own.
    pages['limit-overlay'] = pageProcesses(tamrix.child.pid).find((p) => p !== pages.main);
    await killUntilGivenUp('limit-overlay');
    const known = new Set(pageProcesses(tamrix.child.pid));
    const loads = count('Page loaded in window limit-overlay');
    // A process stopped as it starts is one that never answers: no page, and
    // no word from WebKit that it went.
    let stopped = null;
    const stopper = setInterval(() => {
      if (stopped) return;
      stopped = pageProcesses(tamrix.child.pid).find((p) => !known.has(p)) ?? null;
      if (stopped) process.kill(stopped, 'SIGSTOP');
    }, 5);
    try {
      await waitFor('the overlay built again', () => visibleWindow('Limit Reached'), 40000);
      assert.ok(stopped, "the new overlay's page process");
      assert.equal(count('Page loaded in window limit-overlay'), loads, 'its page was stopped before it loaded');
      await waitFor('the keyboard let go', async () => (await keyboard()) === 'free', 30000);
      assert.match(log(), /WARN +tamrix_lib::shell: The page of limit-overlay has not loaded 10 s after it was shown/);
    } finally {
      clearInterval(stopper);
      if (stopped) process.kill(stopped, 'SIGCONT');
    }
    await waitFor('the overlay holding the keyboard once its page is there', async () => (await keyboard()) === 'grabbed');
    pages['limit-overlay'] = stopped;
  });

  test('a main window whose page keeps dying shows a notice in its place, and the program lives on', async () => {
    // Nothing blocked in front: the main window is the one on top.
    await probes.activate('editor');
    await waitFor('the overlay hidden', async () => !(await visibleWindow('Limit Reached')));
    await killUntilGivenUp('main');
    assert.match(log(), /ERROR +tamrix_lib::shell: The page's process of main ended \(crashed\) 4 times within 60 s; showing a notice/);
    assert.ok(await visibleWindow('Tamrix'), 'the main window stays');
    const shot = await screenshot('page-process-notice.png', await visibleWindow('Tamrix'));
    assert.ok(shot.colours > 1, 'the notice is drawn');
  });
});
