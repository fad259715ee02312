// The desktop test harness: starts the real program under the test X display
// with a temporary HOME, drives its main web view through WebKitWebDriver and
// pokes the desktop around it (tray menu, keys, window close) with the probe.
// Screen tests extend it: open a session, call commands, read the page.
import { execFile, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { promisify } from 'node:util';
import { Capabilities, WebDriver } from 'selenium-webdriver';
import { Executor, HttpClient } from 'selenium-webdriver/http/index.js';
import { namedWait, waitingFor } from './bounds.mjs';

const run = promisify(execFile);
const here = dirname(fileURLToPath(import.meta.url));
export const repo = resolve(here, '../../..');
const build = process.env.TAMRIX_BUILD_DIR || join(repo, 'build');
export const program = process.env.TAMRIX_PROGRAM || join(build, 'tamrix');
export const probe = process.env.TAMRIX_DESKTOP_PROBE || join(build, 'tests/desktop/desktop_probe');
export const busLog = process.env.TAMRIX_DESKTOP_LOG || '';
export const artifacts = process.env.TAMRIX_TEST_ARTIFACTS || join(build, 'desktop-artifacts');

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

export async function waitFor(what, check, timeoutMs = 20000, everyMs = 100) {
  return waitingFor(what, poll(what, check, timeoutMs, everyMs));
}

async function poll(what, check, timeoutMs, everyMs) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await check();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    await sleep(everyMs);
  }
  throw new Error(`timed out waiting for ${what} (last: ${last})`);
}

/** A fresh HOME for one program run, with the environment that points at it. */
export function makeHome(extraEnv = {}) {
  const home = mkdtempSync(join(tmpdir(), 'tamrix-e2e-'));
  // The home is always the private one, even where the extra environment is
  // a whole one (a panel's bus) carrying the user's own HOME.
  const env = { ...process.env, TAMRIX_LOG: process.env.TAMRIX_LOG ?? 'info', ...extraEnv, HOME: home };
  for (const k of ['XDG_DATA_HOME', 'XDG_CONFIG_HOME', 'XDG_CACHE_HOME', 'XDG_STATE_HOME']) delete env[k];
  // A web process of the program may still be writing its caches for some
  // seconds after the program ended, longer on a loaded machine.
  return { home, env, remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 30, retryDelay: 100 }) };
}

export async function freePort() {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolvePort(port));
    });
  });
}

/** Starts the program directly (no driver); output is collected. */
export function launch(args, env) {
  const child = spawn(program, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  const output = { text: '' };
  child.stdout.on('data', (d) => (output.text += d));
  child.stderr.on('data', (d) => (output.text += d));
  const ended = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })));
  const exited = namedWait(`the program (pid ${child.pid}) to end`, ended);
  return { child, output, exited };
}

/**
 * A WebKitWebDriver session on the program's main view. The driver starts the
 * program itself (or `binary`), with TAMRIX_AUTOMATION=1 and the given HOME.
 */
export async function startSession(env, { binary = program } = {}) {
  const port = await freePort();
  const driverEnv = { ...env, TAMRIX_AUTOMATION: '1' };
  const driverProcess = spawn('WebKitWebDriver', [`--port=${port}`], { env: driverEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  const output = { text: '' };
  driverProcess.stdout.on('data', (d) => (output.text += d));
  driverProcess.stderr.on('data', (d) => (output.text += d));
  let driver = null;
  // The program closes to the tray, so ending the session may leave it
  // running, orphaned, with our output pipes open: end it ourselves. A
  // session that failed to start is ended too, or its driver holds the run.
  const stop = async () => {
    const programs = await childPids(driverProcess.pid);
    try {
      await driver?.quit();
    } catch {}
    driverProcess.kill('SIGTERM');
    await Promise.all(programs.map(endProcess));
    driverProcess.stdout.destroy();
    driverProcess.stderr.destroy();
  };
  try {
    const url = `http://127.0.0.1:${port}`;
    await waitFor('WebKitWebDriver', async () => (await fetch(`${url}/status`)).ok, 10000);
    const caps = new Capabilities({
      browserName: 'Tamrix',
      'webkitgtk:browserOptions': { binary, args: [] },
    });
    driver = await waitingFor(
      'WebKitWebDriver to start the program and open a session on its view',
      WebDriver.createSession(new Executor(new HttpClient(url)), caps),
    );
    await driver.manage().setTimeouts({ script: 15000 });
    await waitFor('the bridge in the page', () =>
      driver.executeScript('return document.readyState === "complete" && !!window.__tamrixShell'),
    );
    // The first screen, and what its effects do once drawn: a dashboard not yet
    // onboarded sends the page to onboarding after its first frame, and would
    // undo a test's own navigation made in between.
    await waitFor('the first screen', () =>
      driver.executeAsyncScript(`const done = arguments[0];
        if (!document.querySelector('[data-screen]')) return done(false);
        requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(() => done(true))));`),
    );
  } catch (error) {
    await stop();
    throw error;
  }
  return { driver, output, stop };
}

async function childPids(pid) {
  try {
    const { stdout } = await run('pgrep', ['-P', String(pid)]);
    return stdout.split('\n').filter(Boolean).map(Number);
  } catch {
    return [];  // none
  }
}

/** SIGTERM, then SIGKILL when the process is still there after 5 s. */
async function endProcess(pid) {
  try {
    process.kill(pid, 'SIGTERM');
  } catch {
    return;
  }
  for (let i = 0; i < 50 && processAlive(pid); ++i) await sleep(100);
  if (processAlive(pid)) {
    try {
      process.kill(pid, 'SIGKILL');
    } catch {}
  }
}

/** Calls a command through the page's bridge: {ok: value} or {error: text}. */
export async function invoke(driver, command, args = {}) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__tamrixShell.invoke(command, args).then((ok) => done({ ok }), (error) => done({ error: String(error) }));`,
    command,
    args,
  );
}

/**
 * The reply as JSON text written in the page, for checks of key order: the
 * driver's own transport of a result does not keep it.
 */
export async function invokeText(driver, command, args = {}) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__tamrixShell.invoke(command, args).then((ok) => done(JSON.stringify(ok)), (error) => done('error ' + error));`,
    command,
    args,
  );
}

export async function probeRun(...args) {
  const { stdout } = await run(probe, args);
  return stdout;
}

/** X window ids of the program's windows titled `title`, visible ones only by default. */
export async function windowsTitled(title, { visibleOnly = true } = {}) {
  const args = ['search', ...(visibleOnly ? ['--onlyvisible'] : []), '--name', `^${title}$`];
  try {
    const { stdout } = await run('xdotool', args);
    return stdout.split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

/**
 * Moves the pointer to the corner, so no hover look shows in a picture: the
 * desktop's, and the driver's own, which its clicks leave where they landed.
 */
export async function parkPointer(driver) {
  await run('xdotool', ['mousemove', '0', '0']);
  await driver.actions().move({ x: 1, y: 1, origin: 'viewport' }).perform();
  await driver.actions().move({ x: 0, y: 0, origin: 'viewport' }).perform();
}

export async function pressKeys(keys) {
  await run('xdotool', ['key', '--clearmodifiers', keys]);
}

/** Holds `keys` down for `ms` (the server repeats them meanwhile), calling `during` as often as it can. */
export async function holdKeys(keys, ms, during = async () => {}) {
  await run('xdotool', ['keydown', '--clearmodifiers', keys]);
  try {
    for (const end = Date.now() + ms; Date.now() < end; ) {
      await during();
      await sleep(50);
    }
  } finally {
    await run('xdotool', ['keyup', keys]);
  }
}

export async function windowPid(xid) {
  const { stdout } = await run('xdotool', ['getwindowpid', xid]);
  return Number(stdout.trim());
}

/** The live page processes under `pid`, by id (the engine's names are cut to 15 characters). */
export function pageProcesses(pid) {
  const parents = new Map();
  const names = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      // "pid (comm) state ppid ...", where comm may itself hold spaces and parentheses.
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const close = stat.lastIndexOf(')');
      const [state, parent] = stat.slice(close + 2).split(' ');
      if (state !== 'Z') names.set(Number(entry), stat.slice(stat.indexOf('(') + 1, close));
      parents.set(Number(entry), Number(parent));
    } catch {}  // gone meanwhile
  }
  const under = (p) => {
    for (let up = parents.get(p); up; up = parents.get(up)) if (up === pid) return true;
    return false;
  };
  return [...names].filter(([p, name]) => name === 'WebKitWebProces' && under(p)).map(([p]) => p).sort((a, b) => a - b);
}

export function processAlive(pid) {
  try {
    process.kill(pid, 0);
    return true;
  } catch {
    return false;
  }
}

/** The JSON lines the fake tray host and notification daemon wrote so far. */
export function busEvents() {
  if (!busLog) return [];
  return readFileSync(busLog, 'utf8').split('\n').filter(Boolean).map((l) => JSON.parse(l));
}

/** Saves the screen (or window `xid`) to the artifacts; `points` ([x, y] in window coordinates) are read back as [r, g, b]. */
export async function screenshot(name, xid, points = []) {
  mkdirSync(artifacts, { recursive: true });
  const file = join(artifacts, name);
  const out = await probeRun('screenshot', file, ...(xid ? [xid, ...points.flat().map(String)] : []));
  const pixels = [...out.matchAll(/^pixel \d+ \d+ (\d+) (\d+) (\d+)$/gm)].map((m) => m.slice(1).map(Number));
  return { file, colours: Number(/colours (\d+)/.exec(out)?.[1] ?? 0), pixels };
}

export function writeFile(path, text) {
  mkdirSync(dirname(path), { recursive: true });
  writeFileSync(path, text);
}

/** The program's data folder under a test HOME. */
export function dataDir(home) {
  return join(home, '.local/share/com.tamrix.app');
}

/**
 * Runs a seed file of e2e/seeds on the program's database (which the running
 * program has created), with each {{name}} replaced by its value.
 */
export async function seed(home, name, values = {}) {
  let sql = readFileSync(join(here, 'seeds', name), 'utf8');
  for (const [key, value] of Object.entries(values)) sql = sql.replaceAll(`{{${key}}}`, String(value));
  const unknown = /\{\{(\w+)\}\}/.exec(sql);
  if (unknown) throw new Error(`seed ${name} needs a value for ${unknown[1]}`);
  await seedSql(home, sql, name);
}

/** Runs `sql` on the running program's database. */
export async function seedSql(home, sql, name = 'SQL') {
  const db = join(dataDir(home), 'activity.db');
  await waitFor('the database', () => existsSync(db));
  // The program holds the file open in WAL mode; the shell waits out its locks.
  const child = spawn('sqlite3', ['-bail', '-cmd', '.timeout 5000', db], { stdio: ['pipe', 'ignore', 'pipe'] });
  let err = '';
  child.stderr.on('data', (d) => (err += d));
  child.stdin.end(sql);
  const code = await new Promise((r) => child.on('exit', r));
  if (code !== 0) throw new Error(`seed ${name} failed: ${err}`);
}

/**
 * A HOME whose own data folder holds the program's database with rows put in
 * by `seedDatabase(path)` before the program under test starts: one hidden run
 * writes the schema, then the rows go in, and `settings` becomes the settings
 * file. The program runs in this process's TZ.
 */
export async function seededDataHome(seedDatabase, settings) {
  const home = makeHome();
  const dataHome = mkdtempSync(join(tmpdir(), 'tamrix-e2e-data-'));
  home.env.XDG_DATA_HOME = dataHome;
  home.env.TZ = process.env.TZ;
  const folder = join(dataHome, 'com.tamrix.app');
  const first = launch(['--hidden'], home.env);
  await waitFor('the schema written', () => first.output.text.includes('Tamrix setup complete') && existsSync(join(folder, 'activity.db')));
  first.child.kill('SIGTERM');
  await first.exited;
  seedDatabase(join(folder, 'activity.db'));
  writeFileSync(join(folder, 'settings.json'), JSON.stringify(settings, null, 2));
  return {
    env: home.env,
    remove() {
      home.remove();
      rmSync(dataHome, { recursive: true, force: true });
    },
  };
}

/** Local date "yyyy-MM-dd" of an instant. */
export function localDate(ms = Date.now()) {
  const d = new Date(ms);
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

/**
 * Windows posing as other programs' on the test desktop, and the window
 * manager's active window (the probe's "apps" mode).
 */
export function fakeApps() {
  const child = spawn(probe, ['apps'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const answers = [];
  const waiting = [];
  let buffer = '';
  child.stdout.on('data', (d) => {
    buffer += d;
    for (let nl = buffer.indexOf('\n'); nl >= 0; nl = buffer.indexOf('\n')) {
      const line = buffer.slice(0, nl);
      buffer = buffer.slice(nl + 1);
      if (waiting.length) waiting.shift()(line);
      else answers.push(line);
    }
  });
  const ask = (line) =>
    new Promise((resolveLine) => {
      waiting.push(resolveLine);
      child.stdin.write(`${line}\n`);
    });
  return {
    /** Maps a window of program `klass` with process id `pid`; answers its id. */
    window: (instance, klass, pid, title) => ask(`window ${instance} ${klass} ${pid} ${title}`),
    activate: (xid) => ask(`activate ${xid}`),
    close: () =>
      new Promise((done) => {
        child.on('exit', done);
        child.stdin.end();
      }),
  };
}

/** Runs `work` with the driver in the program's window showing `route`, then returns to where it was. */
export async function inWindow(driver, route, work) {
  const home = await driver.getWindowHandle().catch(() => null);
  const handle = await waitFor(`a window showing ${route}`, async () => {
    for (const h of await driver.getAllWindowHandles()) {
      await driver.switchTo().window(h);
      if ((await driver.getCurrentUrl()).endsWith(`#${route}`)) return h;
    }
    return null;
  });
  try {
    await driver.switchTo().window(handle);
    return await work();
  } finally {
    const handles = await driver.getAllWindowHandles();
    const back = home && handles.includes(home) ? home : handles[0];
    if (back) await driver.switchTo().window(back);
  }
}

/** The visible text of the page in the driver's current window. */
export async function pageText(driver) {
  return driver.executeScript('return document.body.innerText.replace(/\\s+/g, " ")');
}

/**
 * Clicks the first button (or other `selector` match) whose text is `label`
 * in any case; a click that something else still covers is tried again.
 *
 * `hidesWindow`: the click hides or closes the window it lands in. A
 * driver's click waits for the window to take the pointer events, which a
 * window gone from the screen never does and the driver hangs; such a click
 * is the page's own (a script's), which the buttons answer alike.
 */
export async function clickText(driver, label, { selector = 'button', hidesWindow = false } = {}) {
  await withPageShown(driver, () => waitFor(`"${label}" clicked`, async () => {
    const element = await driver.executeScript(
      `const wanted = arguments[0].toLowerCase();
       return [...document.querySelectorAll(arguments[1])]
         .find((e) => e.innerText.trim().toLowerCase() === wanted && !e.disabled) || null`,
      label,
      selector,
    );
    if (!element) return false;
    if (hidesWindow) {
      await driver.executeScript('setTimeout(() => arguments[0].click(), 0)', element);
      return true;
    }
    try {
      await element.click();
      return true;
    } catch (error) {
      if (/ElementClickIntercepted|ElementNotInteractable|StaleElementReference/.test(error.name)) return false;
      throw error;
    }
  }));
}

/** Waits until the page of the driver's current window shows `text` (in any case: headings may be drawn in capitals). */
export async function waitForText(driver, text, timeoutMs = 20000) {
  const wanted = text.toLowerCase();
  return withPageShown(driver, () =>
    waitFor(`"${text}" on the page`, async () => (await pageText(driver)).toLowerCase().includes(wanted), timeoutMs),
  );
}

/** `wait`, failing with the address and the text the page showed instead: a screen that never came reads apart from one without the text. */
async function withPageShown(driver, wait) {
  try {
    return await wait();
  } catch (error) {
    const where = await driver.getCurrentUrl().catch(() => '?');
    const shown = await pageText(driver).catch(() => '?');
    error.message += ` at ${where}, showing "${String(shown).slice(0, 400)}"`;
    throw error;
  }
}

/** The pomodoro overlay's window titles: the phase that made it names it. */
export const POMODORO_OVERLAY_TITLES = ['Focus Mode', 'Break Time', 'Congratulations!'];

/** The id of the program's visible window with one of `titles`, or null. */
export async function visibleWindow(...titles) {
  for (const title of titles) {
    const [xid] = await windowsTitled(title);
    if (xid) return xid;
  }
  return null;
}

/** Screenshot of the program's visible window titled `title`, once its page has painted. */
export async function screenshotWindow(name, ...titles) {
  const xid = await waitFor(`a window "${titles.join('" or "')}"`, () => visibleWindow(...titles));
  // The web view paints a while after the document changes (seconds, on a busy machine).
  await sleep(2500);
  return waitFor(`${name} painted`, async () => {
    const shot = await screenshot(name, xid);
    return shot.colours > 8 ? shot : null;
  });
}

/**
 * A picture of window `xid` once the page's last change is on screen: two
 * animation frames in the page, then time for the web view to reach the X
 * window (an unpainted window is one flat colour). Answers the file.
 */
export async function photograph(driver, name, xid) {
  await driver.executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done()));');
  await sleep(1000);
  const shot = await waitFor(`${name} painted`, async () => {
    const taken = await screenshot(name, xid);
    return taken.colours > 16 ? taken : null;
  });
  return shot.file;
}

/** Calls a command through the page's bridge and answers its value; a refusal fails the test. */
export async function invokeOk(driver, command, args = {}) {
  const answer = await invoke(driver, command, args);
  if ('error' in answer) throw new Error(`${command}: ${answer.error}`);
  return answer.ok;
}

/** Moves the page in the driver's current window to a hash route. */
export async function navigate(driver, hash) {
  await driver.executeScript('window.location.hash = arguments[0]', hash);
}
