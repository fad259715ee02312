// The display going away under the program while it records: the X server
// killed, the compositor killed. The program ended at once with GDK's own
// "Error reading events from display: Broken pipe" (or its X equivalent),
// the open row left at the length it had at its last refresh, often 0 s.
// Now it ends the row at the loss, as at a logout's SIGTERM, and exits 0.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, test, waitingFor } from './bounds.mjs';
import { promisify } from 'node:util';
import { artifacts, launch, makeHome, program, waitFor } from './harness.mjs';
import { display, part, prepareHome, rows, swaySession, windowManager } from './desktops.mjs';

const run = promisify(execFile);
const SETTINGS = {
  trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false,
  idleTimeoutMs: 300000, breakReminderMs: 0, onboardingCompleted: true,
};
const swayMissing = await run('sway', ['--version']).then(() => false, () => 'sway is not installed');
// What ends a test that waits for ever, with what it was waiting for.
const BOUND = { timeout: 180000 };

/**
 * Waits for the program's setup and the open row of the window in front,
 * lets the row grow past a second, kills the display's server with `kill`,
 * and checks that the row ends at the loss and the program exits 0 with
 * the end logged.
 */
async function rowEndsWhenTheDisplayGoes(tamrix, db, kill, lost, name) {
  try {
    // Before then the database may not exist: a read would make an empty one.
    await waitFor('setup', () => tamrix.output.text.includes('Tamrix setup complete'), 60000);
    const open = await waitFor('the open row of the window in front', async () =>
      (await rows(db, "SELECT id, start_time FROM app_sessions WHERE session_type = 'app' ORDER BY id DESC LIMIT 1"))[0], 60000);
    await waitFor('the row a second old', () => Date.now() > open.start_time + 1000);
    const killed = Date.now();
    kill();
    const exit = await waitingFor('the program to end once its display went', tamrix.exited);
    assert.deepEqual(exit, { code: 0, signal: null }, tamrix.output.text);
    assert.match(tamrix.output.text, lost);
    assert.match(tamrix.output.text, /Open sessions closed - exiting/);
    assert.doesNotMatch(tamrix.output.text, /Error reading events from display|lost its connection to the display/);
    const [row] = await rows(db, `SELECT start_time, end_time, duration_ms FROM app_sessions WHERE id = ${open.id}`);
    // Ended by the program after the kill, not by its last refresh before it.
    assert.ok(row.end_time >= killed, JSON.stringify({ row, killed }));
    assert.equal(row.duration_ms, row.end_time - row.start_time);
    assert.ok(row.duration_ms >= 1000, JSON.stringify(row));
  } finally {
    mkdirSync(artifacts, { recursive: true });
    writeFileSync(join(artifacts, `${name}.log`), tamrix.output.text);
  }
}

describe('the display lost during capture', () => {
  test('the X server killed: the open row ends at the loss and the program exits 0', BOUND, async () => {
    const screen = await display(800, 600);
    let wm, xterm, tamrix, home;
    try {
      wm = await windowManager(screen.env, 'openbox');
      xterm = part('xterm', ['-T', 'Work', '-e', 'cat'], screen.env);
      home = makeHome({ DISPLAY: screen.env.DISPLAY });
      const db = prepareHome(home.home, SETTINGS);
      tamrix = launch(['--hidden'], home.env);
      await run('xdotool', ['search', '--sync', '--name', '^Work$', 'windowactivate'], { env: screen.env });
      await rowEndsWhenTheDisplayGoes(tamrix, db, () => screen.server.child.kill('SIGKILL'),
        /The connection to the X display was lost - ending in order/, 'display-loss-x11');
    } finally {
      if (tamrix?.child.exitCode === null) tamrix.child.kill('SIGKILL');
      await xterm?.stop();
      await wm?.stop();
      await screen.stop();
      home?.remove();
    }
  });

  test('sway killed: the open row ends at the loss and the program exits 0', { ...BOUND, skip: swayMissing }, async () => {
    const session = await swaySession({ xwayland: false });
    let foot, tamrix;
    try {
      // Named for no part of the program: capture takes any name with
      // "tamrix" in it for the program's own window, and ends its row.
      foot = session.run('foot', ['--app-id=notes-probe', '--title=Notes', 'cat']);
      // In front as sway says it: a window merely mapped is not yet.
      await waitFor('the notes focused', async () => (await session.run('swaymsg', ['[app_id="notes-probe"] focus']).exited).code === 0);
      const db = prepareHome(session.home, SETTINGS);
      tamrix = session.run('dbus-run-session', ['--', program, '--hidden'], {
        TAMRIX_LOG: 'info',
        NO_AT_BRIDGE: '1',
        WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1',
      });
      await rowEndsWhenTheDisplayGoes(tamrix, db, () => session.compositor.child.kill('SIGKILL'),
        /The connection to the compositor was lost - ending in order/, 'display-loss-sway');
    } finally {
      await tamrix?.stop();
      await foot?.stop();
      await session.stop();
    }
  });
});

describe('no display to be reached at start', () => {
  // An X display number nobody serves, and none at all; no Wayland either.
  for (const [what, value, shown] of [['DISPLAY pointing nowhere', ':999', ':999'], ['DISPLAY unset', undefined, '(DISPLAY is not set)']]) {
    test(`${what}: one clear line and a failing status`, async () => {
      const home = makeHome({ DISPLAY: value });
      if (value === undefined) delete home.env.DISPLAY;
      delete home.env.WAYLAND_DISPLAY;
      const tamrix = launch([], home.env);
      try {
        const exit = await tamrix.exited;
        assert.notEqual(exit.code, 0, tamrix.output.text);
        const lines = tamrix.output.text.split('\n').filter((l) => l.trim() && !/ INFO /.test(l));
        assert.deepEqual(lines, [`Tamrix cannot start: cannot open display: ${shown}`]);
      } finally {
        home.remove();
      }
    });
  }
});
