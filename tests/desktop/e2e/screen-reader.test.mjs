// The page as a screen reader finds it in the real program: the tree the
// window offers on the accessibility bus, on every main screen over a seeded
// day. Every control has a name, and none sits inside another (a row's
// switch or menu swallowed into the row's name cannot be found). Rows name
// their program once: the icon beside a name used to repeat it ("Code Code").
import assert from 'node:assert/strict';
import { execFile, spawnSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { after, before, describe, test } from './bounds.mjs';
import { navigate, repo, seededDataHome, startSession, waitFor, windowPid, windowsTitled } from './harness.mjs';
import { SETTINGS, seedDay } from './seeds/daily-day.mjs';

process.env.TZ = 'Europe/Berlin';
const pad = (n) => String(n).padStart(2, '0');
const now = new Date();
const TODAY = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;

const CONTROLS = new Set(['push button', 'toggle button', 'check box', 'radio button', 'link', 'entry', 'combo box', 'menu item', 'slider', 'spin button']);
// A list box's options and a native select's items are controls of their own kind.
const OWNS_ITEMS = new Set(['combo box', 'menu', 'list box']);
const SCREENS = [
  ['#/', 'Dashboard'],
  ['#/screen-time', 'Screen Time'],
  ['#/goals', 'Goals'],
  ['#/timeline', 'Timeline'],
  ['#/export', 'Export Data'],
  ['#/pomodoro', 'Pomodoro'],
  ['#/settings', 'Settings'],
];
const walker = join(repo, 'tests/desktop/e2e/accessible-tree.py');
const python = '/usr/bin/python3';

async function tree(pid, env) {
  const { stdout } = await promisify(execFile)(python, [walker, String(pid)], { env, maxBuffer: 64 << 20 });
  return stdout.split('\n').filter(Boolean).map((line) => JSON.parse(line));
}

const pythonReady =
  existsSync(python) &&
  spawnSync(python, ['-c', "import gi; gi.require_version('Atspi', '2.0'); from gi.repository import Atspi"]).status === 0;

describe('what a screen reader finds', { skip: pythonReady ? false : 'needs /usr/bin/python3 with gi (scripts/install-deps.sh)' }, () => {
  let home;
  let session;
  let pid;
  before(async () => {
    home = await seededDataHome((db) => seedDay(db, TODAY), SETTINGS);
    // The test runs keep the toolkit off the accessibility bus; this one needs it.
    delete home.env.NO_AT_BRIDGE;
    session = await startSession(home.env);
    const [xid] = await windowsTitled('Tamrix');
    pid = await windowPid(xid);
  });
  after(async () => {
    await session?.stop();
    home?.remove();
  });

  for (const [hash, heading] of SCREENS) {
    test(`${heading}: every control named, none inside another, programs named once`, async () => {
      await navigate(session.driver, hash);
      let nodes = [];
      await waitFor(`the ${heading} screen on the accessibility bus`, async () => {
        nodes = await tree(pid, home.env);
        return nodes.some((n) => n.role === 'heading' && n.name === heading);
      }, 60000, 250);
      const controls = nodes.filter((n) => CONTROLS.has(n.role));
      assert.ok(controls.length > 0, 'no controls found');
      assert.deepEqual(controls.filter((n) => !n.name.trim()).map((n) => `${n.role} in ${n.above.slice(-3).join(' > ')}`), []);
      const nested = controls.filter((n) => {
        const owner = n.above.findLastIndex((role) => CONTROLS.has(role));
        return owner >= 0 && !n.above.slice(owner).some((role) => OWNS_ITEMS.has(role));
      });
      assert.deepEqual(nested.map((n) => `${n.role} '${n.name}' in ${n.above.slice(-3).join(' > ')}`), []);
      const twice = controls.filter((n) => /^(\S+) \1\b/.test(n.name));
      assert.deepEqual(twice.map((n) => `${n.role} '${n.name}'`), []);
    });
  }
});
