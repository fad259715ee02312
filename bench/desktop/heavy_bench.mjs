// Heavy use of the real program over the heavy generated year (not tests;
// nothing here fails a build):
//   - load: 50 concurrent year-wide report calls from the page (timeline,
//     productivity score, switch stats, range summary, both exports, goal
//     progress for dates, a 365-day history) while the program captures as
//     always; during them, light calls (app_version, settings, tracker and
//     pomodoro state) one after another, with their latency p50/p99 and,
//     for each over 25 ms, how long of it the page's own thread was busy
//     (a timer that fired late), so a wait there tells from one elsewhere; the
//     PSS of the program and its WebKit processes, sampled every 200 ms,
//     and its peak; every call answered (a value or an error text) and the
//     program alive at the end. Targets: light p99 < 50 ms, peak <= 1.5 GB.
//   - navigation: one pass over every screen, then TAMRIX_BENCH_MINUTES
//     (default 10) of moving between them; the PSS level of the first pass,
//     of a pass each minute and of the last. Target: the last within 1.15x
//     of the first.
//   - heap: the same moves made through WebKit's inspector, with the page's
//     live script objects and the PSS after a full collection, after the
//     first pass and after the last (not run by default).
//   - export: the last 30 days' Markdown and JSON exports through the page,
//     five of each (not run by default).
// The database: see heavy_year_home.mjs.
// Run as TAMRIX_BENCH_SCRIPT=heavy_bench.mjs bench/desktop/run.sh [load|navigation|heap].
import { setTimeout as sleep } from 'node:timers/promises';
import { invoke, launch, navigate, startSession, waitFor } from '../../tests/desktop/e2e/harness.mjs';
import { figures } from './figures.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';
import { inspectPage } from './inspector.mjs';
import { processTree, rollupKb } from './processes.mjs';

const MINUTES = Number(process.env.TAMRIX_BENCH_MINUTES || 10);
const CALLS = 50;


const quantile = (xs, q) => {
  const s = [...xs].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(q * s.length))];
};
const mib = (kb) => (kb / 1024).toFixed(0);

// The program's processes: itself and its WebKit helpers (not the driver).
const programTree = (driverPid) => processTree(driverPid).slice(1);
// What a process holds of its own: its anonymous and shared-memory pages.
// Its share of the mapped WebKit libraries moves with how many other WebKit
// programs run on the machine (one more or fewer moved the program's PSS by
// 15-80 MiB at once, in all three processes), never with what the program does.
const OWN = ['Pss_Anon', 'Pss_Shmem'];
// PSS (kB, or the sum of `fields`) by command name over the processes `pids()` lists.
function pssByComm(pids, fields = ['Pss']) {
  const by = new Map();
  for (const p of pids()) by.set(p.comm, (by.get(p.comm) || 0) + rollupKb([p.pid], fields));
  return by;
}
const reading = (pids) => ({ pss: pssByComm(pids), own: pssByComm(pids, OWN) });
const total = (by) => [...by.values()].reduce((a, b) => a + b, 0);
const describe = (by) => [...by].map(([comm, kb]) => `${comm} ${mib(kb)} MiB`).join(', ');

async function withProgram(work) {
  const home = heavyYearHome();
  const session = await startSession(home.env);
  try {
    await work(session);
  } catch (error) {
    console.log(`the program's last output:\n${session.output.text.slice(-4000)}`);
    throw error;
  } finally {
    await session.stop();
    home.remove();
  }
}

// The driver's pid: the program is its child.
function driverPid() {
  const mine = processTree(process.pid);
  const driver = mine.find((p) => p.comm === 'WebKitWebDriver');
  if (!driver) throw new Error('no WebKitWebDriver under this benchmark');
  return driver.pid;
}

// Runs in the page: CALLS heavy calls at once, light calls in a row while any
// is open; answers the light latencies and how each heavy call ended.
const LOAD = `
  const [calls, start, end, goalId, done] = arguments;
  const shell = window.__tamrixShell;
  const range = { startDate: start, endDate: end };
  const heavy = [
    ['tracker_get_timeline', range],
    ['tracker_get_productivity_score', range],
    ['tracker_get_context_switch_stats', range],
    ['tracker_get_range_summary', range],
    ['export_for_llm', { ...range, format: 'json' }],
    ['export_for_llm', { ...range, format: 'markdown' }],
    ['goals_get_progress_for_dates', { id: goalId, ...range }],
    ['tracker_get_history', { days: 365 }],
  ];
  const light = [['app_version', {}], ['settings_get_all', {}], ['tracker_status', {}], ['pomodoro_get_state', {}]];
  const outcomes = {};
  let open = calls;
  const t0 = performance.now();
  for (let i = 0; i < calls; i++) {
    const [name, args] = heavy[i % heavy.length];
    shell.invoke(name, args).then(
      () => { outcomes[name + ' ok'] = (outcomes[name + ' ok'] || 0) + 1; },
      (error) => { const k = name + ' error: ' + String(error).slice(0, 80); outcomes[k] = (outcomes[k] || 0) + 1; },
    ).finally(() => { open -= 1; });
  }
  const latencies = [];
  // Where a slow light call waited: the page's own thread, seen as a timer
  // that fires late, or somewhere else (the program's main loop, the pool).
  const stalls = [];
  let tick = performance.now();
  const watch = setInterval(() => {
    const now = performance.now();
    if (now - tick > 15) stalls.push([tick, now]);
    tick = now;
  }, 5);
  const slow = [];
  (async () => {
    for (let i = 0; open > 0; i++) {
      const [name, args] = light[i % light.length];
      const t = performance.now();
      await shell.invoke(name, args);
      const end = performance.now();
      latencies.push(end - t);
      if (end - t > 25) {
        const blocked = stalls.reduce((sum, [a, b]) => sum + Math.max(0, Math.min(b, end) - Math.max(a, t)), 0);
        slow.push([Math.round(end - t), Math.round(blocked)]);
      }
      await new Promise((r) => setTimeout(r, 20));
    }
    clearInterval(watch);
    const longest = stalls.reduce((m, [a, b]) => Math.max(m, b - a), 0);
    done({ latencies, outcomes, seconds: (performance.now() - t0) / 1000, slow, stalls: stalls.length, longest });
  })().catch((error) => done({ failed: String(error) }));`;

async function load() {
  await withProgram(async ({ driver }) => {
    const pid = driverPid();
    const days = await invoke(driver, 'export_get_available_dates');
    if (days.error || days.ok.length === 0) throw new Error(`nothing to load: ${days.error ?? 'no dates'}`);
    const end = days.ok[0];
    const start = days.ok[Math.min(days.ok.length - 1, 364)];
    const month = await invoke(driver, 'export_for_llm', { startDate: days.ok[Math.min(days.ok.length - 1, 29)], endDate: end, format: 'json' });
    console.log(`load: the last 30 days' JSON export ${month.ok ? (Buffer.byteLength(JSON.stringify(month.ok)) / 1e6).toFixed(1) + ' MB as a reply' : month.error}`);
    const goals = await invoke(driver, 'goals_get_all');
    const goalId = goals.ok?.[0]?.id ?? 1;
    const tree = () => programTree(pid);
    const before = pssByComm(tree);
    console.log(`load: ${CALLS} calls over ${start} .. ${end}; PSS before ${mib(total(before))} MiB (${describe(before)})`);
    let peak = 0;
    let peakDetail = '';
    let peakOwn = 0;
    let sampling = true;
    const sampler = (async () => {
      while (sampling) {
        const now = reading(tree);
        if (total(now.pss) > peak) { peak = total(now.pss); peakDetail = describe(now.pss); }
        peakOwn = Math.max(peakOwn, total(now.own));
        await sleep(200);
      }
    })();
    await driver.manage().setTimeouts({ script: 3600000 });
    const result = await driver.executeAsyncScript(LOAD, CALLS, start, end, goalId);
    sampling = false;
    await sampler;
    if (result.failed) throw new Error(result.failed);
    const l = result.latencies;
    console.log(`  all ${CALLS} answered in ${result.seconds.toFixed(1)} s:`);
    for (const [k, n] of Object.entries(result.outcomes)) console.log(`    ${n} x ${k}`);
    console.log(`  light calls during it: ${l.length}, p50 ${quantile(l, 0.5).toFixed(1)} ms, p99 ${quantile(l, 0.99).toFixed(1)} ms, max ${Math.max(...l).toFixed(1)} ms (target p99 < 50 ms)`);
    const over50 = result.slow.filter(([ms]) => ms > 50);
    const pageBound = over50.filter(([ms, busy]) => busy * 2 > ms).length;
    console.log(`  light calls over 50 ms: ${over50.length}, ${pageBound} of them waiting mostly on the page's thread; its stalls over 15 ms: ${result.stalls}, longest ${result.longest.toFixed(0)} ms`);
    console.log(`  PSS peak ${mib(peak)} MiB (${peakDetail}) (target <= 1536 MiB); its own pages' peak ${mib(peakOwn)} MiB`);
    const alive = await invoke(driver, 'app_version');
    console.log(`  program alive afterwards: ${alive.ok ? 'yes' : 'NO ' + alive.error}`);
  });
}

const SCREENS = ['#/', '#/timeline', '#/history', '#/goals', '#/screen-time', '#/pomodoro', '#/pomodoro/history', '#/export', '#/settings', '#/updates'];
const SCREEN_DRAWN = '!document.getElementById("loading-screen") && !!document.querySelector("[data-screen]")';
const median = (xs) => quantile(xs, 0.5);

// One pass over every screen; answers the PSS read as each one settled.
async function passOverScreens(drive, pids) {
  const readings = [];
  for (const screen of SCREENS) {
    await drive.go(screen);
    await waitFor(`screen ${screen}`, drive.drawn, 60000);
    await sleep(500);
    readings.push(reading(pids));
  }
  return readings;
}

// The level of a pass: the median of its readings, in all and per process. A
// single reading falls anywhere in the page's collection cycle, tens of MiB
// apart; ten across a pass give a level that a run can be compared by.
function level(readings) {
  const names = [...new Set(readings.flatMap((r) => [...r.pss.keys()]))];
  const detail = names.map((n) => `${n} ${mib(median(readings.map((r) => r.pss.get(n) || 0)))}`).join(', ');
  const kb = median(readings.map((r) => total(r.pss)));
  const own = median(readings.map((r) => total(r.own)));
  return { kb, own, text: `${mib(kb)} MiB (${detail} MiB; own pages ${mib(own)} MiB)` };
}

// One pass, then MINUTES of passes: the level of the first pass, of the pass
// that ends each minute (a plateau reads apart from a climb), of the last,
// and the highest single reading. `marks` run after the first and last pass.
async function roam(drive, pids, marks = { first: async () => {}, last: async () => {} }) {
  const first = level(await passOverScreens(drive, pids));
  console.log(`navigation: level of the first pass over ${SCREENS.length} screens ${first.text}`);
  await marks.first();
  const end = Date.now() + MINUTES * 60000;
  const started = Date.now();
  let passes = 0, minutes = 0, highest = 0, last = first;
  while (Date.now() < end) {
    const readings = await passOverScreens(drive, pids);
    passes += 1;
    highest = Math.max(highest, ...readings.map((r) => total(r.pss)));
    last = level(readings);
    if (Date.now() - started >= (minutes + 1) * 60000) console.log(`  minute ${++minutes}: ${last.text}`);
  }
  console.log(`  after ${MINUTES} min more (${passes} passes): level of the last pass ${last.text}, highest reading ${mib(highest)} MiB`);
  console.log(`  last / first pass: ${(last.kb / first.kb).toFixed(2)}x (target <= 1.15x), own pages ${(last.own / first.own).toFixed(2)}x; highest / first: ${(highest / first.kb).toFixed(2)}x`);
  await marks.last();
}

async function navigation() {
  await withProgram(async ({ driver }) => {
    const pid = driverPid();
    const drive = { go: (hash) => navigate(driver, hash), drawn: () => driver.executeScript(`return ${SCREEN_DRAWN}`) };
    await roam(drive, () => programTree(pid));
  });
}

// The navigation through WebKit's inspector instead of the driver, to see
// what the page process holds: after the first and the last pass a full
// collection, the PSS after it, and the page's live script objects; at the
// end the classes that grew most between the two.
async function heap() {
  const port = 9300 + (process.pid % 600);
  const home = heavyYearHome();
  const run = launch([], { ...home.env, WEBKIT_INSPECTOR_HTTP_SERVER: `127.0.0.1:${port}`, TAMRIX_LOG: 'info,tamrix_lib::shell=debug' });
  let page = null;
  try {
    await waitFor('the page loaded', () => run.output.text.includes('Page loaded in window main'), 60000);
    page = await inspectPage(port);
    const drive = { go: (hash) => page.evaluate(`location.hash = ${JSON.stringify(hash)}`), drawn: () => page.evaluate(SCREEN_DRAWN) };
    const pids = () => processTree(run.child.pid);
    const seen = [];
    const look = async (when) => {
      for (let i = 0; i < 2; i++) {
        await page.collect();
        await sleep(1000);
      }
      const after = level([reading(pids)]);
      const objects = await page.heap();
      seen.push(objects);
      console.log(`  ${when}, after a full collection: PSS ${after.text}; live script heap ${(objects.bytes / 1048576).toFixed(1)} MiB in ${objects.objects} objects`);
    };
    await roam(drive, pids, { first: () => look('after the first pass'), last: () => look('after the last pass') });
    const [a, b] = seen;
    const grown = [...b.byClass].map(([name, now]) => [name, now, a.byClass.get(name) ?? { count: 0, bytes: 0 }]);
    grown.sort((x, y) => y[1].bytes - y[2].bytes - (x[1].bytes - x[2].bytes));
    console.log('  live script objects that grew most:');
    for (const [name, now, was] of grown.slice(0, 8))
      console.log(`    ${name}: ${was.count} -> ${now.count} objects, ${(was.bytes / 1024).toFixed(0)} -> ${(now.bytes / 1024).toFixed(0)} kB`);
  } catch (error) {
    console.log(`the program's last output:\n${run.output.text.slice(-4000)}`);
    throw error;
  } finally {
    page?.close();
    run.child.kill('SIGTERM');
    await run.exited;
    home.remove();
  }
}

// Runs in the page: the last 30 days' export as each format, `runs` times in
// turn, timed from the call to the value in the page.
const EXPORTS = `
  const [runs, start, end, done] = arguments;
  const shell = window.__tamrixShell;
  const times = { markdown: [], json: [] };
  (async () => {
    for (let r = 0; r <= runs; r++) {
      for (const format of ['markdown', 'json']) {
        const t = performance.now();
        await shell.invoke('export_for_llm', { startDate: start, endDate: end, format });
        if (r > 0) times[format].push(performance.now() - t);  // the first is a warm-up
      }
    }
    done(times);
  })().catch((error) => done({ failed: String(error) }));`;

// The 30-day exports through the page; their floor, reading the rows in the
// core, is bench_export_bench's (the same statements, not run in the page).
async function exports() {
  await withProgram(async ({ driver }) => {
    const days = await invoke(driver, 'export_get_available_dates');
    if (days.error || days.ok.length === 0) throw new Error(`nothing to export: ${days.error ?? 'no dates'}`);
    await driver.manage().setTimeouts({ script: 600000 });
    const t = await driver.executeAsyncScript(EXPORTS, 5, days.ok[Math.min(days.ok.length - 1, 29)], days.ok[0]);
    if (t.failed) throw new Error(t.failed);
    console.log(`export: 30 days as Markdown through the page ${figures(t.markdown, 0)} ms; as JSON ${figures(t.json, 0)} ms`);
  });
}

const only = process.argv[2];
if (!only || only === 'load') await load();
if (!only || only === 'navigation') await navigation();
if (only === 'heap') await heap();
if (only === 'export') await exports();
