// What the Wayland session tests check alike, whatever the compositor: rows
// that follow the switches, an idle period, a limit reached.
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
 * Types once with `type`, waits for the program (its log in `output`) to go
 * idle from that key, types until it is back and checks the idle period's row.
 */
export async function idleRecorded(db, output, type) {
  // Earlier pauses may have gone idle already: only what the log says from
  // here on counts.
  const from = output.text.length;
  await type();
  const lastKey = Date.now();
  const wentIdle = await waitFor('idle from the last key', () => {
    const starts = [...output.text.slice(from).matchAll(/User went idle .*idle_start_time=(\d+)/g)].map((m) => Number(m[1]));
    return starts.find((start) => start >= lastKey - 1500);
  }, 30000);
  // Back at the keyboard: typing until the idle check (every fifth pass of
  // the polling loop, as on X11) sees it.
  const back = output.text.length;
  const resumed = Date.now();
  await waitFor('resumed', async () => {
    await type();
    return output.text.slice(back).includes('[IDLE] User resumed from idle');
  }, 20000, 300);
  const period = await waitFor('the idle period', async () =>
    (await rows(db, `SELECT start_time, end_time FROM session_idle_periods WHERE start_time = ${wentIdle}`))[0]);
  console.log(`[ figures ] idle period from ${period.start_time - lastKey} ms after the last key to ${period.end_time - resumed} ms after the next`);
  assert.ok(Math.abs(period.start_time - lastKey) < 1500, JSON.stringify({ period, lastKey }));
  assert.ok(period.end_time >= resumed - 100 && period.end_time - resumed < 7000, JSON.stringify({ period, resumed }));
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
