// The page bridge under load through the real web view: a mix of commands
// with replies from a few bytes to a few hundred kilobytes, one after the
// other and many at once, main-thread and task commands, answers and
// refusals. Every reply must be the exact text (key order included) that the
// same call answered first, and the program must be alive at the end.
// Replies of more than 2 MiB are fetched in pieces and parsed in slices
// instead of coming in the message itself: the last two tests make replies
// past that bound, which must read as one parse would.
//
// CI runs a short form; the full one (100,000 calls) runs on its own:
//   TAMRIX_BRIDGE_STRESS_CALLS=100000 bash scripts/test-desktop.sh e2e/bridge_stress.test.mjs
import assert from 'node:assert/strict';
import { after, before, describe, test } from './bounds.mjs';
import { invoke, makeHome, processAlive, startSession, visibleWindow, waitFor, windowPid } from './harness.mjs';

const CALLS = Number(process.env.TAMRIX_BRIDGE_STRESS_CALLS || 3000);
const CHUNK = 1000;
const CONCURRENCY = 32;

// Texts that a naive carrier would mangle: quotes, escapes, markup, line
// separators, characters outside the basic plane.
const AWKWARD = 'Öffnen "quoted" \\ back </script> \u2028 tab\t 日本語 🚀 ';

// The mix: command, arguments and weight. Goal names are long so that the
// goal list is a large reply from a task; the defaults tables are large
// replies built on the main thread.
const MIX = [
  { command: 'app_version', weight: 20 },
  { command: 'settings_get_all', weight: 10 },
  { command: 'category_get_available', weight: 10 },
  { command: 'pomodoro_get_custom_apps', weight: 8 },
  { command: 'goals_get', args: { id: 1 }, weight: 8 },
  { command: 'goals_get_all', weight: 8 },
  { command: 'get_all_app_defaults', weight: 6 },
  { command: 'get_all_domain_defaults', weight: 6 },
  { command: 'plugin:os|platform', weight: 4 },
  { command: 'window_show_goal', weight: 4 },          // a refusal: the argument is missing
  { command: 'no_such_command', weight: 4 },           // a refusal: unknown
  { command: 'goals_get', args: { id: 'one' }, weight: 4 },  // a refusal: wrong type
];

async function seed(driver) {
  for (let i = 0; i < 240; i++) {
    const { ok, error } = await invoke(driver, 'goals_create', {
      input: {
        name: `${AWKWARD}${i} `.repeat(16),
        type: 'minimum',
        targetType: 'category',
        targetValue: 'Development',
        targetDisplayName: `Development ${AWKWARD}`,
        limitMs: 60000 * (i + 1),
        period: i % 2 ? 'daily' : 'weekly',
      },
    });
    assert.ok(ok && !error, error);
  }
  for (let i = 0; i < 30; i++) {
    const { error } = await invoke(driver, 'pomodoro_add_custom_app', {
      bundleId: `org.example.tool${i}`, appName: `Tool ${AWKWARD}${i}`, appPath: `/opt/tool ${i}/bin`,
    });
    assert.equal(error, undefined);
  }
}

// Runs `count` calls in the page, sequentially or `concurrency` at a time,
// against the reference texts of the first answers.
const RUN_CHUNK = `
  const [mix, count, concurrency, seed, done] = arguments;
  const shell = window.__tamrixShell;
  const reference = (window.__stressReference ||= {});
  let state = seed >>> 0;
  const weights = mix.reduce((sum, m) => sum + m.weight, 0);
  const pick = () => {
    state = (state * 1664525 + 1013904223) >>> 0;
    let r = state % weights;
    for (const m of mix) { if ((r -= m.weight) < 0) return m; }
    return mix[0];
  };
  const stats = { calls: 0, bytes: 0, largest: 0, mismatches: 0, samples: [] };
  const one = async () => {
    const m = pick();
    const key = m.command + JSON.stringify(m.args || {});
    let text;
    try {
      text = 'ok ' + JSON.stringify(await shell.invoke(m.command, m.args || {}));
    } catch (error) {
      text = 'error ' + String(error);
    }
    stats.calls++;
    stats.bytes += text.length;
    stats.largest = Math.max(stats.largest, text.length);
    if (!(key in reference)) reference[key] = text;
    else if (reference[key] !== text) {
      stats.mismatches++;
      if (stats.samples.length < 3) stats.samples.push({ key, got: text.slice(0, 200), want: reference[key].slice(0, 200) });
    }
  };
  (async () => {
    for (let left = count; left > 0; ) {
      const n = Math.min(concurrency, left);
      await Promise.all(Array.from({ length: n }, one));
      left -= n;
    }
    done(stats);
  })().catch((error) => done({ failed: String(error) }));`;

describe('the page bridge under load', () => {
  let home;
  let session;
  let driver;
  let pid;

  before(async () => {
    home = makeHome();
    session = await startSession(home.env);
    driver = session.driver;
    await driver.manage().setTimeouts({ script: 600000 });
    const xid = await waitFor('the main window on screen', () => visibleWindow('Tamrix'));
    pid = await windowPid(xid);
    await seed(driver);
  });

  after(async () => {
    await session?.stop();
    home?.remove();
  });

  test(`${CALLS} mixed calls, sequential and concurrent, answer exactly and the program lives`, async () => {
    const total = { calls: 0, bytes: 0, largest: 0, mismatches: 0 };
    const started = Date.now();
    for (let done = 0, round = 0; done < CALLS; round++) {
      const count = Math.min(CHUNK, CALLS - done);
      // Alternate one-at-a-time chunks with chunks of many calls in flight.
      const concurrency = round % 2 ? CONCURRENCY : 1;
      let stats;
      try {
        stats = await driver.executeAsyncScript(RUN_CHUNK, MIX, count, concurrency, round + 1);
      } catch (error) {
        assert.fail(`the page lost its program after ${total.calls} calls (${error.message}); ` +
          `program alive: ${processAlive(pid)}\n${session.output.text.slice(-3000)}`);
      }
      assert.equal(stats.failed, undefined, stats.failed);
      assert.equal(stats.mismatches, 0, JSON.stringify(stats.samples));
      for (const k of ['calls', 'bytes', 'mismatches']) total[k] += stats[k];
      total.largest = Math.max(total.largest, stats.largest);
      done += count;
      assert.ok(processAlive(pid), `the program died after ${total.calls} calls`);
    }
    const seconds = (Date.now() - started) / 1000;
    console.log(`bridge stress: ${total.calls} calls in ${seconds.toFixed(1)} s, ` +
      `${(total.bytes / 1e6).toFixed(1)} MB of replies, largest ${(total.largest / 1024).toFixed(0)} KB, ` +
      `${total.mismatches} mismatches`);
    assert.equal(total.calls, CALLS);
    assert.ok(total.largest > 200 * 1024, `the largest reply was only ${total.largest} bytes`);

    // The references themselves are right, not only stable.
    const reference = await driver.executeScript('return window.__stressReference');
    assert.equal(reference['app_version{}'], 'ok "1.0.1"');
    assert.equal(reference['settings_get_all{}'], 'ok {"trackKeystrokes":true,"trackMouseClicks":true,' +
      '"launchAtLogin":false,"idleTimeoutMs":300000,"breakReminderMs":0,"onboardingCompleted":false}');
    assert.equal(reference['window_show_goal{}'], 'error command window_show_goal missing required key goalId');
    assert.equal(reference['no_such_command{}'], 'error Command no_such_command not found');
    const goals = JSON.parse(reference['goals_get_all{}'].slice(3));
    assert.equal(goals.length, 240);
    assert.equal(goals.find((g) => g.id === 1).name, `${AWKWARD}0 `.repeat(16));
    assert.deepEqual(JSON.parse(reference['goals_get{"id":1}'].slice(3)), goals.find((g) => g.id === 1));

    assert.ok(processAlive(pid));
    assert.deepEqual(await invoke(driver, 'app_version'), { ok: '1.0.1' });
  });

  test('a reply parsed in slices is the value one parse gives, for parts far larger than a slice', async () => {
    // A goal of 2.2 MB, past the bound of a reply in one message: alone it is
    // an object cut inside its name's member, in the list one element cut
    // apart among runs of whole ones.
    const name = `${AWKWARD}"{[,]}" \\ `.repeat(30000);
    const created = await invoke(driver, 'goals_create', {
      input: { name, type: 'minimum', targetType: 'category', targetValue: 'Development', targetDisplayName: AWKWARD, limitMs: 60000, period: 'daily' },
    });
    assert.equal(created.error, undefined);
    const big = await invoke(driver, 'goals_get', { id: created.ok.id });
    const small = await invoke(driver, 'goals_get', { id: 1 });
    assert.equal(big.ok.name, name);
    assert.equal(big.ok.targetDisplayName, AWKWARD);
    assert.deepEqual(Object.keys(big.ok), Object.keys(small.ok));
    const all = await invoke(driver, 'goals_get_all');
    assert.equal(JSON.stringify(all.ok.find((g) => g.id === created.ok.id)), JSON.stringify(big.ok));
    assert.equal(JSON.stringify(all.ok.find((g) => g.id === 1)), JSON.stringify(small.ok));
  });

  test('a reply fetched in pieces reads whole wherever a piece ends inside a character', async () => {
    // Names of 4-byte characters behind 0 to 3 letters, each reply past the
    // bound of one message: among them a piece ends after each of a
    // character's first three bytes, and on a boundary.
    for (let shift = 0; shift < 4; shift++) {
      const name = 'a'.repeat(shift) + '🚀'.repeat(600000) + 'ö';
      const created = await invoke(driver, 'goals_create', {
        input: { name, type: 'minimum', targetType: 'category', targetValue: 'Development', targetDisplayName: AWKWARD, limitMs: 60000, period: 'daily' },
      });
      assert.equal(created.error, undefined);
      const got = await invoke(driver, 'goals_get', { id: created.ok.id });
      assert.equal(got.ok.name, name, `the name behind ${shift} letters`);
      assert.equal(got.ok.targetDisplayName, AWKWARD);
    }
    // An ASCII text over several pieces, each slice read from the pieces' own texts.
    const long = 'x'.repeat(2500000);
    const created = await invoke(driver, 'goals_create', {
      input: { name: long, type: 'minimum', targetType: 'category', targetValue: 'Development', targetDisplayName: 'plain', limitMs: 60000, period: 'daily' },
    });
    assert.equal(created.error, undefined);
    const got = await invoke(driver, 'goals_get', { id: created.ok.id });
    assert.equal(got.ok.name, long, 'the ASCII name over several pieces');
    // Pieces come only of a reply this page was given.
    const refused = await driver.executeAsyncScript(`
      const done = arguments[0];
      const pieces = window.webkit.messageHandlers.tamrixReplyPiece;
      const asked = ['unknown 0', 'unknown', '', 'unknown x'].map((a) => pieces.postMessage(a).then(
        (r) => 'answered ' + r, (e) => (e instanceof Error ? e.message : String(e))));
      Promise.all(asked).then(done);`);
    assert.deepEqual(refused, ['reply not found', 'reply not found', 'reply not found', 'reply not found']);
  });
});
