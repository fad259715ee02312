// What the desktop session tests check alike, whatever the compositor or
// window manager: rows that follow the switches, idle periods, a limit reached.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { rows } from './desktops.mjs';
import { localDate, waitFor } from './harness.mjs';

const run = promisify(execFile);

/**
 * Brings `targets[i]` to the front by `focus` for each of 20 switches and
 * waits for its row: one new row each, of that application, starting at the
 * switch (median within 100 ms, none a second off).
 */
export async function switchesRecorded(db, targets, focus) {
  const lastId = async () => (await rows(db, 'SELECT MAX(id) AS id FROM app_sessions'))[0]?.id ?? 0;
  let seen = await lastId();
  const errors = [];
  for (let i = 0; i < 20; ++i) {
    const target = targets[i];
    const done = await focus(target);
    const switched = Date.now();
    const row = await waitFor(`the row of switch ${i + 1} (${target.bundle})`, async () => {
      const found = await rows(db, `SELECT id, bundle_id, start_time FROM app_sessions WHERE session_type = 'app' AND id > ${seen} ORDER BY id`);
      return found.length ? found : null;
    }, 10000, 20);
    await done?.();
    assert.deepEqual(row.map((r) => r.bundle_id), [target.bundle], `switch ${i + 1}`);
    seen = row[0].id;
    errors.push(Math.abs(row[0].start_time - switched));
  }
  errors.sort((a, b) => a - b);
  console.log(`[ figures ] row start against the switch: min ${errors[0]} ms, median ${errors[10]} ms, max ${errors[19]} ms over 20 switches`);
  // Measured here 0 to 27 ms; a loaded machine delays a thread's wake-up now and then.
  assert.ok(errors[10] <= 100, `median ${errors[10]} ms`);
  assert.ok(errors[19] < 1000, `slowest switch ${errors[19]} ms`);
}

/**
 * Types once with `type` and waits for the program (its log in `output`) to
 * go idle from that key: when the key was typed, and the idle's start.
 */
async function idleFromKey(output, type) {
  // Earlier pauses may have gone idle already: only what the log says from
  // here on counts.
  const from = output.text.length;
  await type();
  const lastKey = Date.now();
  const wentIdle = await waitFor('idle from the last key', () => {
    const starts = [...output.text.slice(from).matchAll(/User went idle .*idle_start_time=(\d+)/g)].map((m) => Number(m[1]));
    return starts.find((start) => start >= lastKey - 1500);
  }, 30000);
  return { lastKey, wentIdle };
}

/**
 * Back at the keyboard: types until the idle check (every fifth pass of the
 * polling loop, as on X11) sees it. When the typing began.
 */
async function backAtKeys(output, type) {
  const back = output.text.length;
  const resumed = Date.now();
  await waitFor('resumed', async () => {
    await type();
    return output.text.slice(back).includes('[IDLE] User resumed from idle');
  }, 20000, 300);
  return resumed;
}

/** An idle period ends as the user is back, within one idle check. */
function endsAtReturn(period, resumed) {
  assert.ok(period.end_time >= resumed - 100 && period.end_time - resumed < 7000, JSON.stringify({ period, resumed }));
}

/**
 * Types once with `type`, waits for the program (its log in `output`) to go
 * idle from that key, types until it is back and checks the idle period's row.
 */
export async function idleRecorded(db, output, type) {
  const { lastKey, wentIdle } = await idleFromKey(output, type);
  const resumed = await backAtKeys(output, type);
  const period = await waitFor('the idle period', async () =>
    (await rows(db, `SELECT start_time, end_time FROM session_idle_periods WHERE start_time = ${wentIdle}`))[0]);
  console.log(`[ figures ] idle period from ${period.start_time - lastKey} ms after the last key to ${period.end_time - resumed} ms after the next`);
  assert.ok(Math.abs(period.start_time - lastKey) < 1500, JSON.stringify({ period, lastKey }));
  endsAtReturn(period, resumed);
}

/** A terminal's command that makes each line written to `fifo` its title: a title change with no key. */
export const titledBy = (fifo) => ['sh', '-c', `exec 3<>${fifo}; while IFS= read -r t <&3; do printf '\\033]2;%s\\007' "$t"; done`];

const TABS = ['Alpha Page', 'Beta Page', 'Gamma Page'];
const PROJECTS = ['idle-one', 'idle-two'];
const browserTitle = (tab) => `${tab} - Mozilla Firefox`;
const editorTitle = (project) => `main.rs — ${project} — Visual Studio Code`;

/**
 * No input from one key on while the browser in front goes through two more
 * tabs, then the editor comes to the front and changes project; then keys.
 * Every tab and project row the pause covered holds the idle of its own
 * part, and the parts join up from the last key to the return: none lost,
 * none counted twice. `retitle(window, title)` and `focus(window)` must not
 * be input.
 */
export async function idleAcrossChanges(db, output, { type, retitle, focus, browser, editor }) {
  // Each row opens after the one before: a desktop that focuses a new window
  // may have opened others of the same name already.
  let seen = (await rows(db, 'SELECT MAX(id) AS id FROM app_sessions'))[0]?.id ?? 0;
  const opened = async (kind, name) => (seen = await waitFor(`the ${kind} row of ${name}`, async () =>
    (await rows(db, `SELECT MIN(id) AS id FROM app_sessions WHERE session_type = '${kind}' AND sub_app = '${name}' AND id > ${seen}`))[0]?.id));
  await retitle(editor, editorTitle(PROJECTS[0]));
  await focus(browser);
  await retitle(browser, browserTitle(TABS[0]));
  const covered = [await opened('browser_tab', TABS[0])];
  const { wentIdle } = await idleFromKey(output, type);
  for (const tab of TABS.slice(1)) {
    await retitle(browser, browserTitle(tab));
    covered.push(await opened('browser_tab', tab));
  }
  await focus(editor);
  covered.push(await opened('project', PROJECTS[0]));
  await retitle(editor, editorTitle(PROJECTS[1]));
  covered.push(await opened('project', PROJECTS[1]));
  const resumed = await backAtKeys(output, type);

  const last = covered.at(-1);
  const periods = await waitFor('the idle period of the last project', async () => {
    const found = await rows(db, `SELECT session_id, start_time, end_time FROM session_idle_periods
      WHERE start_time >= ${wentIdle} ORDER BY start_time, id`);
    return found.some((p) => p.session_id === last) ? found : null;
  });
  const sessions = await rows(db, `SELECT id, sub_app, start_time, end_time FROM app_sessions WHERE id IN (${covered.join(',')})`);
  const shown = JSON.stringify({ wentIdle, resumed, sessions, periods });
  console.log(`[ figures ] ${periods.length} idle periods over ${sessions.length} tab and project rows, ${periods.at(-1).end_time - wentIdle} ms in all`);
  // Each part's idle lies in its own row, from its start (the first from the
  // last key) to its end.
  for (const id of covered) {
    const row = sessions.find((s) => s.id === id);
    const own = periods.filter((p) => p.session_id === id);
    assert.equal(own.length, 1, `one idle period in ${row.sub_app}: ${shown}`);
    assert.equal(own[0].start_time, Math.max(row.start_time, wentIdle), `${row.sub_app}: ${shown}`);
    if (id !== last) assert.equal(own[0].end_time, row.end_time, `${row.sub_app}: ${shown}`);
  }
  endsAtReturn(periods.find((p) => p.session_id === last), resumed);
  // Back to back from the last key to the return, without a gap or an overlap.
  assert.equal(periods[0].start_time, wentIdle, shown);
  for (let i = 1; i < periods.length; ++i) assert.equal(periods[i].start_time, periods[i - 1].end_time, shown);
  assert.equal(periods.at(-1).session_id, last, shown);
}

/** Ten minutes of `app` today and a daily limit of one: its next time in front is blocked. */
export async function overLimit(db, { bundle, name }) {
  const midnight = new Date(new Date().setHours(0, 0, 0, 0)).getTime();
  const now = Date.now();
  await run('sqlite3', ['-cmd', '.timeout 5000', db, `
    INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date)
      VALUES ('${name}', '${bundle}', 'app', ${midnight + 60000}, ${midnight + 660000}, 600000, '${localDate()}');
    INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, created_at, updated_at)
      VALUES ('Less ${name}', 'limit', 'app', '${bundle}', '${name}', 60000, 'daily', ${now}, ${now});`]);
}
