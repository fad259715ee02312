// The program in a headless GNOME Shell on Wayland, as Debian's and Fedora's
// users run it: gnome-text-editor and foot as native windows, xterms through
// XWayland, switched by the shell's own JavaScript, typed into through
// mutter's remote desktop. The program's extension tells it which window is
// in front; the user allowed it before.
import assert from 'node:assert/strict';
import { chownSync, mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { artifacts, dataDir, localDate, probe, program, sleep, waitFor } from './harness.mjs';
import { gnomeSession, gnomeShellVersion, prepareHome, rows } from './desktops.mjs';
import { idleRecorded } from './wayland-checks.mjs';

const version = await gnomeShellVersion();
const skip = typeof version === 'string' ? version : false;

const SETTINGS = {
  trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
  idleTimeoutMs: 3000, breakReminderMs: 0, onboardingCompleted: true,
};
// Named from its desktop entry; the identity table knows it as an editor.
const EDITOR = { class: 'org.gnome.TextEditor', bundle: 'com.apple.TextEdit' };
const XTERM = { class: 'TamrixProbeX', title: 'X terminal' };
// An editor whose title names its project; each line typed into it becomes its title.
const CODE = { class: 'Code', bundle: 'com.microsoft.VSCode', title: 'main.rs — alpha — Visual Studio Code' };
const NOTES = { class: 'tamrix-notes', bundle: 'tamrix-notes', title: 'Notes' };

// X keysyms of the keys the tests press.
const KEYSYM = { Alt: 0xffe9, Tab: 0xff09, Control: 0xffe3, Shift: 0xffe1, Return: 0xff0d };
const keysymOf = (key) => KEYSYM[key] ?? key.codePointAt(0);

/** mutter's remote desktop, one session for the whole run. */
function remoteKeys(session) {
  const child = session.run(probe, ['remote-keys'], {}, { input: true });
  const send = async (keysym, pressed) => {
    const before = (child.output.text.match(/^ok$/gm) ?? []).length;
    child.child.stdin?.write(`${keysym} ${pressed ? 1 : 0}\n`);
    await waitFor('the key sent', () => (child.output.text.match(/^ok$/gm) ?? []).length > before, 5000, 5);
  };
  return {
    child,
    /** Presses the keys of a chord ("Control+Shift+o") together, or types a text key by key. */
    async chord(...keys) {
      for (const k of keys) await send(keysymOf(k), true);
      for (const k of [...keys].reverse()) await send(keysymOf(k), false);
    },
    async type(text) {
      for (const c of text) await this.chord(c === '\n' ? 'Return' : c);
    },
    stop: () => child.stop(),
  };
}

describe(`in a headless GNOME Shell ${skip ? '' : version} session with the program's extension`, { skip }, () => {
  let session, tamrix, db, keys, notesKeys;
  const windows = [];
  const front = () => session.evaluate('(() => { const w = global.display.focus_window; return w ? { class: w.get_wm_class(), title: w.get_title() } : null; })()');
  const activate = (w) => session.evaluate(`(() => { const w = global.get_window_actors().map((a) => a.meta_window)
    .find((w) => w.get_wm_class() === ${JSON.stringify(w.class)}); w.activate(global.get_current_time()); return true; })()`);
  const classes = () => session.evaluate('global.get_window_actors().map((a) => a.meta_window.get_wm_class())');

  before(async () => {
    session = await gnomeSession({ form: version < 45 ? 43 : 45, buildDir: process.env.TAMRIX_BUILD_DIR ?? join(program, '..') });
    notesKeys = join(session.home, 'notes-keys');
    windows.push(session.run('gnome-text-editor', []));
    windows.push(session.run('xterm', ['-class', XTERM.class, '-T', XTERM.title, '-e', 'cat']));
    windows.push(session.run('xterm', ['-class', CODE.class, '-T', CODE.title, '-e', 'sh', '-c',
      'stty -echo; while IFS= read -r t; do printf "\\033]2;%s\\007" "$t"; done']));
    // Each key that reaches the notes lands in the file at once.
    windows.push(session.run('foot', [`--app-id=${NOTES.class}`, `--title=${NOTES.title}`, 'sh', '-c', `stty -icanon -echo; exec cat > ${notesKeys}`]));
    await waitFor('the four windows', async () => (await classes()).length === 4, 60000, 250);
    db = prepareHome(session.home, SETTINGS);
    // Allowed before: the program asks once, in its window.
    const answer = join(dataDir(session.home), 'gnome-shell.json');
    writeFileSync(answer, '{"extension": true}\n');
    const { uid, gid } = statSync(session.home);
    chownSync(answer, uid, gid);
    keys = remoteKeys(session);
    await waitFor('the remote desktop', () => keys.child.output.text.includes('ready'));
    tamrix = session.run(program, ['--hidden'], {
      TAMRIX_LOG: 'info,tamrix_lib::platform::gnome=debug,tamrix_lib::shell=debug',
      NO_AT_BRIDGE: '1',
      WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1',
    });
    await waitFor('setup', () => tamrix.output.text.includes('Tamrix setup complete'), 60000);
    await activate(XTERM);
    await waitFor('the extension reporting', () => tamrix.output.text.includes('The extension reports the window in front'), 30000);
  });

  after(async () => {
    await tamrix?.stop();
    if (tamrix) {
      mkdirSync(artifacts, { recursive: true });
      writeFileSync(join(artifacts, 'gnome-session.log'), tamrix.output.text);
      writeFileSync(join(artifacts, 'gnome-shell.log'), session.compositor.output.text);
    }
    await keys?.stop();
    for (const w of windows) await w.stop();
    await session?.stop();
  });

  test('20 switches between a native editor and an XWayland terminal each open a row for the window in front, dated by the switch', async () => {
    await activate(XTERM);
    await waitFor('the terminal in front', async () => (await front())?.class === XTERM.class);
    await sleep(300);  // its row, too, is in before the first switch
    const lastId = async () => (await rows(db, 'SELECT MAX(id) AS id FROM app_sessions'))[0]?.id ?? 0;
    let seen = await lastId();
    const errors = [];
    const named = [];
    for (let i = 0; i < 20; ++i) {
      const target = i % 2 ? XTERM : EDITOR;  // from the terminal: the editor first
      const switched = Date.now();
      await activate(target);
      const row = await waitFor(`the row of switch ${i + 1} (${target.class})`, async () => {
        const found = await rows(db, `SELECT id, bundle_id, app_name, start_time FROM app_sessions WHERE session_type = 'app' AND id > ${seen} ORDER BY id`);
        return found.length ? found : null;
      }, 10000, 20);
      assert.equal(row.length, 1, JSON.stringify(row));
      named.push(row[0].bundle_id);
      seen = row[0].id;
      errors.push(Math.abs(row[0].start_time - switched));
    }
    // Alternating, never "nothing in front" for the native one.
    assert.equal(new Set(named.filter((_, i) => i % 2 === 0)).size, 1, named.join(' '));
    assert.equal(new Set(named.filter((_, i) => i % 2 === 1)).size, 1, named.join(' '));
    assert.equal(named[0], EDITOR.bundle);
    assert.notEqual(named[1], EDITOR.bundle);
    errors.sort((a, b) => a - b);
    console.log(`[ figures ] row start against the switch: min ${errors[0]} ms, median ${errors[10]} ms, max ${errors[19]} ms over 20 switches`);
    assert.ok(errors[10] <= 100, `median ${errors[10]} ms`);
    assert.ok(errors[19] < 1000, `slowest switch ${errors[19]} ms`);
    // The process the shell names for the native window, not 0.
    assert.match(tamrix.output.text, /Front window: Text Editor \(com\.apple\.TextEdit\) pid [1-9]/);
  });

  test("an editor's title names its project, and a title changed inside it moves the project", async () => {
    await activate(CODE);
    const project = (name) => rows(db, `SELECT id FROM app_sessions WHERE session_type = 'project' AND sub_app = '${name}' AND bundle_id = '${CODE.bundle}'`);
    await waitFor('the project from the title', async () => (await project('alpha')).length > 0);
    // Keys sent while the X server has yet to hand the window its focus are
    // lost: the line again until the window has taken it.
    await waitFor('the project from the new title', async () => {
      await keys.type('lib.rs - beta - Visual Studio Code\n');
      return (await project('beta')).length > 0;
    }, 20000, 1000);
  });

  test('a pause past the idle threshold is recorded as idle, from the last key to the next one typed', async () => {
    await activate(CODE);
    const log = () => tamrix.output.text;
    // Idle since the start (nothing typed before): back first, as a user is.
    if (log().lastIndexOf('User went idle') > log().lastIndexOf('User resumed from idle'))
      await waitFor('back from the idle of the start', async () => {
        await keys.type('x');
        return log().lastIndexOf('User went idle') < log().lastIndexOf('User resumed from idle');
      }, 20000, 300);
    await idleRecorded(db, tamrix.output, () => keys.type('x'));
  });

  test('a limit overlay over a native program comes back to the front after Alt+Tab, and no key reaches the program', async () => {
    await activate(XTERM);
    const midnight = new Date(new Date().setHours(0, 0, 0, 0)).getTime();
    const now = Date.now();
    await rows(db, `
      INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date)
        VALUES ('Notes', '${NOTES.bundle}', 'app', ${midnight + 60000}, ${midnight + 660000}, 600000, '${localDate()}');
      INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, created_at, updated_at)
        VALUES ('Fewer notes', 'limit', 'app', '${NOTES.bundle}', 'Notes', 60000, 'daily', ${now}, ${now});`);
    await activate(NOTES);
    await waitFor('the overlay in front', async () => (await front())?.title === 'Limit Reached', 30000, 100);
    await keys.chord('Alt', 'Tab');
    // The switch happens, and the overlay takes the front back.
    await waitFor('the overlay in front again', async () => (await front())?.title === 'Limit Reached', 10000, 20);
    await keys.type('rm -rf\n');
    await sleep(500);  // the keys, had they reached foot, are in the file by now
    assert.equal(readFileSync(notesKeys, 'utf8'), '', 'no key reached the blocked program');
    assert.equal((await front())?.title, 'Limit Reached');
    assert.match(tamrix.output.text, /GNOME Shell asked to keep in front limit-overlay/);
  });

  test('Ctrl+Shift+O, bound in GNOME to tamrix --toggle, shows the running copy and hides it again', async () => {
    const shown = () => session.evaluate(`global.get_window_actors().some((a) => a.meta_window.get_title() === 'Tamrix' && a.visible)`);
    assert.equal(await shown(), false);
    await keys.chord('Control', 'Shift', 'o');
    await waitFor('the main window', shown, 30000, 200);
    await keys.chord('Control', 'Shift', 'o');
    await waitFor('the main window hidden', async () => !(await shown()), 30000, 200);
  });
});
