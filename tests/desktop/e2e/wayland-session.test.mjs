// The program in a headless sway session, a wlroots compositor as users run
// it: Wayland-native foot windows and an XWayland xterm, switched by swaymsg,
// typed into by wtype, pictured by grim. The program runs as the session's
// own user (sway refuses root) and is a Wayland client there itself.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { promisify } from 'node:util';
import { artifacts, pageProcesses, program, sleep, waitFor } from './harness.mjs';
import { prepareHome as homeWith, rows, swaySession } from './desktops.mjs';
import { idleAcrossChanges, idleRecorded, overLimit, switchesRecorded, titledBy } from './wayland-checks.mjs';

const run = promisify(execFile);
const swayMissing = await run('sway', ['--version']).then(
  () => false,
  () => 'sway is not installed (scripts/install-deps.sh installs it with foot, wtype and grim)',
);

const SETTINGS = {
  trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
  idleTimeoutMs: 3000, breakReminderMs: 0, onboardingCompleted: true,
};
const prepareHome = (home) => homeWith(home, SETTINGS);

// An editor whose title names its project; each line typed into it becomes its title.
const EDITOR = { app_id: 'code', bundle: 'com.microsoft.VSCode', title: 'main.rs — alpha — Visual Studio Code' };
const NOTES = { app_id: 'tamrix-notes', bundle: 'tamrix-notes', title: 'Notes' };
// Named as the X11 layer names it: its instance "xterm" is a known terminal.
const XTERM = { class: 'TamrixProbeX', bundle: 'com.apple.Terminal', title: 'X terminal' };

const UTF8 = { LC_ALL: 'C.UTF-8' };
const criteria = (w) => (w.app_id ? `[app_id="${w.app_id}"]` : `[class="${w.class}"]`);

function startProgram(session, args) {
  return session.run('dbus-run-session', ['--', program, ...args], {
    TAMRIX_LOG: 'info,tamrix_lib::platform::wayland=debug,tamrix_lib::shell=debug',
    NO_AT_BRIDGE: '1',
    WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1',
  });
}

/** Runs a program of the session to its end; its output. */
async function inSession(session, command, args, extra) {
  const child = session.run(command, args, extra);
  const { code } = await child.exited;
  if (code !== 0) throw new Error(`${command} ${args.join(' ')}: exit ${code}: ${child.output.text}`);
  return child.output.text;
}

const tree = async (session) => JSON.parse(await inSession(session, 'swaymsg', ['-t', 'get_tree', '-r']));

function views(node, out = []) {
  if (node.pid) out.push(node);
  for (const child of [...(node.nodes ?? []), ...(node.floating_nodes ?? [])]) views(child, out);
  return out;
}

/** The screen as grim sees it: the PNG kept for the lead, and its pixels. */
async function picture(session, name) {
  const png = join(session.home, `${name}.png`);
  const ppm = join(session.home, `${name}.ppm`);
  await inSession(session, 'grim', [png]);
  await inSession(session, 'grim', ['-t', 'ppm', ppm]);
  mkdirSync(artifacts, { recursive: true });
  copyFileSync(png, join(artifacts, `${name}.png`));
  if (process.env.TAMRIX_SHOTS_DIR) {
    mkdirSync(process.env.TAMRIX_SHOTS_DIR, { recursive: true });
    copyFileSync(png, join(process.env.TAMRIX_SHOTS_DIR, `${name}.png`));
  }
  const bytes = readFileSync(ppm);
  const header = /^P6\s+(\d+)\s+(\d+)\s+(\d+)\s/.exec(bytes.subarray(0, 64).toString('latin1'));
  const [width, height] = [Number(header[1]), Number(header[2])];
  const pixels = bytes.subarray(header[0].length);
  /** Distinct colours inside a rectangle of the screen. */
  const colours = ({ x, y, width: w, height: h }) => {
    const seen = new Set();
    for (let row = y; row < y + h; ++row)
      for (let col = x; col < x + w; ++col) {
        const at = (row * width + col) * 3;
        seen.add((pixels[at] << 16) | (pixels[at + 1] << 8) | pixels[at + 2]);
      }
    return seen.size;
  };
  return { width, height, colours };
}

describe('in a headless sway session with XWayland', { skip: swayMissing }, () => {
  let session, tamrix, db, notesKeys;
  const windows = [];

  before(async () => {
    session = await swaySession({ xwayland: true });
    assert.ok(session.env.DISPLAY, 'sway started XWayland');
    assert.ok(session.env.SWAYSOCK, 'sway names its IPC socket');
    notesKeys = join(session.home, 'notes-keys');
    windows.push(session.run('foot', [`--app-id=${EDITOR.app_id}`, `--title=${EDITOR.title}`, 'sh', '-c',
      'stty -echo; while IFS= read -r t; do printf "\\033]2;%s\\007" "$t"; done']));
    // Each key that reaches the notes lands in the file at once.
    windows.push(session.run('foot', [`--app-id=${NOTES.app_id}`, `--title=${NOTES.title}`, 'sh', '-c',
      `stty -icanon -echo; exec cat > ${notesKeys}`]));
    windows.push(session.run('xterm', ['-class', XTERM.class, '-T', XTERM.title, '-e', 'cat']));
    await waitFor('the three windows', async () => views(await tree(session)).length === 3);
    db = prepareHome(session.home);
    tamrix = startProgram(session, ['--hidden']);
    await waitFor('setup', () => tamrix.output.text.includes('Tamrix setup complete'), 60000);
    await waitFor('capture started', async () => (await rows(db, "SELECT id FROM app_sessions WHERE session_type = 'app'")).length > 0, 30000);
  });

  after(async () => {
    await tamrix?.stop();
    if (tamrix) {
      mkdirSync(artifacts, { recursive: true });
      writeFileSync(join(artifacts, 'wayland-session.log'), tamrix.output.text);
    }
    for (const w of windows) await w.stop();
    await session?.stop();
  });

  test('20 switches between native and XWayland windows each open a row for the window sway put in front, dated by the switch', async () => {
    // Before: 0 rows for any native window; XWayland ones only.
    const targets = [...Array(20).keys()].map((i) => (i % 2 ? XTERM : i % 4 === 0 ? NOTES : EDITOR));
    await switchesRecorded(db, targets, (target) => inSession(session, 'swaymsg', [`${criteria(target)} focus`]).then(() => null));
    // The process sway names for each native window, not 0.
    const pids = await rows(db, "SELECT COUNT(*) AS n FROM app_sessions WHERE bundle_id = 'tamrix-notes'");
    assert.ok(pids[0].n >= 5);
    assert.match(tamrix.output.text, /Front window: tamrix-notes \(tamrix-notes\) pid [1-9]/);
    // No tray here takes an icon: the older protocol's icon, made anyway,
    // failed an assertion in GTK.
    assert.doesNotMatch(tamrix.output.text, /CRITICAL|assertion/, 'a clean start');
  });

  test("an editor's title names its project, and a title changed inside it moves the project", async () => {
    await inSession(session, 'swaymsg', [`${criteria(EDITOR)} focus`]);
    const project = (name) => rows(db, `SELECT id FROM app_sessions WHERE session_type = 'project' AND sub_app = '${name}' AND bundle_id = '${EDITOR.bundle}'`);
    await waitFor('the project from the title', async () => (await project('alpha')).length > 0);
    await inSession(session, 'wtype', ['lib.rs — beta — Visual Studio Code\n'], UTF8);
    await waitFor('the project from the new title', async () => (await project('beta')).length > 0);
  });

  test('a pause past the idle threshold is recorded as idle, from the last key to the next one typed', async () => {
    await inSession(session, 'swaymsg', [`${criteria(EDITOR)} focus`]);
    // wtype's virtual keyboard is input to sway as any keyboard is: the
    // compositor's idle timer restarts with its keys. Its first key can be
    // lost while sway takes in the new keyboard, so a few; without a line's
    // end the editor's title stays.
    await idleRecorded(db, tamrix.output, () => inSession(session, 'wtype', ['xxx']));
  });

  test('idle is recorded in every tab and project row a pause covers while the tab and the project change', async () => {
    const started = [];
    // Known by their app ids as a browser and an editor; titled from a pipe, never by a key.
    const terminal = async (app_id) => {
      const fifo = join(session.home, `${app_id}-title`);
      await run('mkfifo', ['-m', '666', fifo]);
      started.push(session.run('foot', [`--app-id=${app_id}`, '--title=Start', ...titledBy(fifo)]));
      await waitFor(`the ${app_id} window`, async () => views(await tree(session)).some((v) => v.app_id === app_id));
      return { app_id, fifo };
    };
    try {
      await idleAcrossChanges(db, tamrix.output, {
        browser: await terminal('firefox'),
        editor: await terminal('code-oss'),
        type: () => inSession(session, 'wtype', ['xxx']),
        retitle: (w, title) => writeFile(w.fifo, `${title}\n`),
        focus: (w) => inSession(session, 'swaymsg', [`${criteria(w)} focus`]),
      });
    } finally {
      for (const w of started) await w.stop();
    }
  });

  test('a limit overlay covers a blocked native program above every window and takes its keys', async () => {
    await inSession(session, 'swaymsg', [`${criteria(XTERM)} focus`]);
    const notes = views(await tree(session)).find((v) => v.app_id === NOTES.app_id);
    const area = { x: notes.rect.x + 40, y: notes.rect.y + 60, width: 200, height: 200 };
    const bare = await picture(session, 'wayland-before-overlay');
    await overLimit(db, { bundle: NOTES.bundle, name: 'Notes' });
    await inSession(session, 'swaymsg', [`${criteria(NOTES)} focus`]);
    await waitFor('the overlay drawn over the notes', async () => (await picture(session, 'wayland-limit-overlay')).colours(area) > 4 * bare.colours(area), 30000, 500);
    // Typed while it is up, the keys go to the overlay, not to the notes.
    await inSession(session, 'wtype', ['rm -rf\n']);
    await sleep(500);  // the keys, had they reached foot, are in the file by now
    assert.equal(readFileSync(notesKeys, 'utf8'), '', 'no key reached the blocked program');
    // A layer above the windows, not one of them: sway lists no window of the
    // program, and the notes, still open, have lost the keyboard to it.
    const shown = views(await tree(session));
    assert.ok(shown.some((v) => v.app_id === NOTES.app_id));
    assert.equal(shown.find((v) => v.app_id === 'com.tamrix.app'), undefined);
    assert.equal(shown.find((v) => v.focused), undefined);
    assert.match(tamrix.output.text, /Overlay limit-overlay built on the overlay layer/);
  });

  test("a layer overlay whose page dies gives the keyboard back until its page is back, then blocks again", async () => {
    const focused = async () => views(await tree(session)).find((v) => v.focused)?.app_id;
    assert.equal(await focused(), undefined, 'the overlay holds the keyboard');
    // Only the overlay has a page: the main window of a hidden start is never built.
    const pages = pageProcesses(tamrix.child.pid);
    assert.ok(pages.length > 0);
    const from = tamrix.output.text.length;
    for (const page of pages) process.kill(page, 'SIGKILL');
    // The compositor kept giving the keys to a layer with nothing to answer them.
    await waitFor('the notes given the keyboard back', async () => (await focused()) === NOTES.app_id, 20000, 20);
    await waitFor("the overlay's page back", () => tamrix.output.text.slice(from).includes('The page of limit-overlay is loaded again'), 30000);
    assert.match(tamrix.output.text.slice(from), /WARN +tamrix_lib::shell: The page's process ended \(crashed\); reloading limit-overlay/);
    await waitFor('the overlay holding the keyboard again', async () => (await focused()) === undefined);
    await inSession(session, 'wtype', ['rm -rf\n']);
    await sleep(500);  // the keys, had they reached foot, are in the file by now
    assert.equal(readFileSync(notesKeys, 'utf8'), '', 'no key reached the blocked program');
  });

  test('tamrix --toggle shows the running copy as a native window of the session, and hides it again', async () => {
    const main = async () => views(await tree(session)).find((v) => v.app_id === 'com.tamrix.app' && v.visible);
    assert.equal(await main(), undefined);
    await inSession(session, program, ['--toggle'], { TAMRIX_LOG: 'info' });
    const shown = await waitFor('the main window', main, 30000);
    assert.equal(shown.shell, 'xdg_shell');
    await inSession(session, program, ['--toggle'], { TAMRIX_LOG: 'info' });
    await waitFor('the main window hidden', async () => !(await main()));
    // Where no key can be grabbed, the log says what to bind instead.
    assert.match(tamrix.output.text, /bind "tamrix --toggle" to a key in the compositor/);
    assert.doesNotMatch(tamrix.output.text, /No X11 display/);
  });
});

describe('in a headless sway session without XWayland', { skip: swayMissing }, () => {
  test('native windows are still recorded, and --toggle with no copy running starts one with its window shown', async () => {
    const session = await swaySession({ xwayland: false });
    let foot, tamrix;
    try {
      assert.equal(session.env.DISPLAY, undefined);
      foot = session.run('foot', [`--app-id=${NOTES.app_id}`, `--title=${NOTES.title}`, 'cat']);
      await waitFor('the notes window', async () => views(await tree(session)).some((v) => v.app_id === NOTES.app_id));
      const db = prepareHome(session.home);
      tamrix = startProgram(session, ['--toggle']);
      await waitFor('the main window', async () => views(await tree(session)).some((v) => v.app_id === 'com.tamrix.app'), 60000);
      await inSession(session, 'swaymsg', [`${criteria(NOTES)} focus`]);
      await waitFor('the notes recorded', async () =>
        (await rows(db, `SELECT id FROM app_sessions WHERE bundle_id = '${NOTES.bundle}'`)).length > 0, 30000);
      assert.doesNotMatch(tamrix.output.text, /No X11 display/);
      assert.ok(existsSync(db));
    } finally {
      await tamrix?.stop();
      await foot?.stop();
      await session.stop();
    }
  });
});
