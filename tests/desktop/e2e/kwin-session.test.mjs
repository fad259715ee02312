// The program in a headless KWin session (KDE Plasma's compositor) as users
// run it: a Wayland-native editor and an XWayland xterm, brought to the
// front by KWin scripts, typed into through KWin's fake input. The program
// is a Wayland client there and learns the window in front from its own
// KWin script.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { artifacts, program, sleep, waitFor } from './harness.mjs';
import { kwinSession, prepareHome as homeWith, rows } from './desktops.mjs';
import { idleRecorded, overLimit, switchesRecorded } from './wayland-checks.mjs';

const keysTool = join(process.env.TAMRIX_BUILD_DIR || join(program, '..'), 'tests/desktop/kwin_keys');
const kwinMissing = existsSync('/usr/bin/kwin_wayland')
  ? existsSync(keysTool) ? false : `${keysTool} is missing; build first (scripts/build.sh)`
  : 'kwin_wayland is not installed (scripts/install-deps.sh installs kwin-wayland)';

const SETTINGS = {
  trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
  idleTimeoutMs: 3000, breakReminderMs: 0, onboardingCompleted: true,
};

// Its title follows the first line of its text.
const EDITOR = { app_id: 'org.gnome.TextEditor', bundle: 'com.apple.TextEdit', name: 'Text Editor' };
// KWin names an XWayland window by its class alone; the X11 layer adds the
// instance "xterm", a known terminal.
const XTERM = { class: 'TamrixProbeX', bundle: 'com.apple.Terminal', title: 'X terminal' };
const resourceClass = (w) => (w.app_id ?? w.class).toLowerCase();

// KWin 5 lists clients, KWin 6 windows.
const WINDOWS = 'var list = workspace.windowList ? workspace.windowList() : workspace.clientList();';

describe('in a headless KWin session with XWayland', { skip: kwinMissing }, () => {
  let session, tamrix, db;
  const windows = [];
  let asked = 0;

  /** What KWin says of its windows: class, caption, whether active, for each. */
  async function kwinWindows() {
    const mark = `tamrix-windows-${++asked}:`;
    const from = session.compositor.output.text.length;
    const unload = await session.script(`${WINDOWS}
      var out = [];
      for (var i = 0; i < list.length; ++i) out.push({ cls: String(list[i].resourceClass), caption: String(list[i].caption),
        active: list[i] == (workspace.activeWindow || workspace.activeClient), pid: list[i].pid });
      print("${mark}" + JSON.stringify(out));`);
    const line = await waitFor('KWin listing its windows', () =>
      new RegExp(`${mark}(.*)`).exec(session.compositor.output.text.slice(from))?.[1]);
    await unload();
    return JSON.parse(line);
  }

  /** Brings the window of `w` to the front, as a click on it would. */
  async function focus(w) {
    const unload = await session.script(`${WINDOWS}
      for (var i = 0; i < list.length; ++i) if (String(list[i].resourceClass).toLowerCase() == "${resourceClass(w)}") {
        if (workspace.activeWindow !== undefined) workspace.activeWindow = list[i]; else workspace.activeClient = list[i];
      }`);
    return unload;
  }

  const type = (...steps) => session.finish(keysTool, steps);

  before(async () => {
    session = await kwinSession({ trusted: [keysTool] });
    windows.push(session.run('gnome-text-editor', ['--standalone']));
    windows.push(session.run('xterm', ['-class', XTERM.class, '-T', XTERM.title, '-e', 'cat']));
    await waitFor('the three windows', async () => {
      const classes = (await kwinWindows()).map((w) => w.cls.toLowerCase());
      return [EDITOR, XTERM].every((w) => classes.includes(resourceClass(w)));
    }, 30000, 500);
    db = homeWith(session.home, SETTINGS);
    tamrix = session.run(program, ['--hidden'], {
      TAMRIX_LOG: 'info,tamrix_lib::platform::wayland=debug,tamrix_lib::shell=debug',
      NO_AT_BRIDGE: '1',
      WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1',
    });
    await waitFor('setup', () => tamrix.output.text.includes('Tamrix setup complete'), 60000);
    await waitFor('capture started', async () => (await rows(db, "SELECT id FROM app_sessions WHERE session_type = 'app'")).length > 0, 30000);
  });

  after(async () => {
    await tamrix?.stop();
    if (tamrix) {
      mkdirSync(artifacts, { recursive: true });
      writeFileSync(join(artifacts, 'kwin-session.log'), tamrix.output.text);
      writeFileSync(join(artifacts, 'kwin-compositor.log'), session.compositor.output.text);
    }
    for (const w of windows) await w.stop();
    await session?.stop();
  });

  test('20 switches between a native window and an XWayland one each open a row for the window KWin put in front, dated by the switch', async () => {
    assert.match(tamrix.output.text, /the front window from the compositor through KWin's script/);
    // The first switch is away from the window in front now.
    const [front] = await rows(db, "SELECT bundle_id FROM app_sessions WHERE session_type = 'app' ORDER BY id DESC LIMIT 1");
    const order = front?.bundle_id === EDITOR.bundle ? [XTERM, EDITOR] : [EDITOR, XTERM];
    await switchesRecorded(db, [...Array(20).keys()].map((i) => order[i % 2]), focus);
    // The process KWin names for the native window, not 0.
    assert.match(tamrix.output.text, /Front window: Text Editor \(com.apple.TextEdit\) pid [1-9]/);
  });

  test("the editor's title is followed as it changes", async () => {
    await (await focus(EDITOR))();
    const from = tamrix.output.text.length;
    await type('text:beta');
    await waitFor('the new title', () => /Title changed in Text Editor: Some\("beta/.test(tamrix.output.text.slice(from)));
  });

  test('a pause past the idle threshold is recorded as idle, from the last key to the next one typed', async () => {
    await (await focus(EDITOR))();
    // Switches are no input: the program has been idle since they began.
    const idleNow = () => {
      const text = tamrix.output.text;
      return text.lastIndexOf('User went idle') > text.lastIndexOf('User resumed from idle');
    };
    await waitFor('active again', async () => {
      await type('text:x');
      return !idleNow();
    }, 20000, 300);
    await idleRecorded(db, tamrix.output, () => type('text:xxx'));
  });

  test("Ctrl+Shift+O, bound through the desktop's shortcut service, shows the window and hides it again", async () => {
    assert.match(tamrix.output.text, /The shortcut is bound by the desktop's shortcut service/);
    const main = async () => (await kwinWindows()).find((w) => w.cls === 'com.tamrix.app');
    assert.equal(await main(), undefined);
    await type('ctrl+shift+o');
    await waitFor('the main window', main, 30000, 300);
    await type('ctrl+shift+o');
    await waitFor('the main window hidden', async () => !(await main()), 20000, 300);
  });

  test("a limit overlay over a blocked native program holds against KWin's Alt+Tab and typing", async () => {
    await (await focus(XTERM))();
    const editor = async () => (await kwinWindows()).find((w) => w.cls === EDITOR.app_id);
    const before = (await editor()).caption;
    await overLimit(db, { bundle: EDITOR.bundle, name: EDITOR.name });
    await (await focus(EDITOR))();
    await waitFor('the overlay up', () => /Overlay limit-overlay built on the overlay layer/.test(tamrix.output.text), 30000);
    // Typed while it is up, and after the compositor's own switcher, the
    // keys go to the overlay, not to the notes.
    await type('text:rm -rf\n', 'alt+tab', 'text:rm -rf\n', 'alt+tab', 'alt+tab', 'text:ls\n');
    await sleep(500);  // the keys, had they reached the editor, were in its title by now
    assert.equal((await editor()).caption, before, 'no key reached the blocked program');
    // A layer above the windows, not one of them.
    assert.equal((await kwinWindows()).find((w) => w.cls === 'com.tamrix.app'), undefined);
  });

  test('ending the program unloads its KWin script', async () => {
    assert.match(await session.scripting('isScriptLoaded', 'tamrix-front-window'), /true/);
    await tamrix.stop();
    assert.match(await session.scripting('isScriptLoaded', 'tamrix-front-window'), /false/);
    assert.match(tamrix.output.text, /Open sessions closed/);
  });
});
