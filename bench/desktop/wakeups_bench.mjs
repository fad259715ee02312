// Wake-ups of the program hidden, capture on, nothing happening (not a
// test; nothing here fails a build). Under openbox with an xterm in front,
// the program starts with --hidden; once capture has started and SETTLE_MS
// passed, every thread's voluntary context switches (each one a sleep the
// thread went back to, so its wake-ups) are counted over WINDOW_MS, for the
// program's own process and apart for its WebKit processes. The floor is
// bench_bare_window (a GTK window whose WebKit view loads one line of
// HTML), shown, counted the same way, in the same window. TAMRIX_BENCH_BASELINE names another
// build (the one before a change) to run alongside; runs alternate.
// Target: <= 0.3 wake-ups a second for the program's own process.
// `shown` starts the program with its main window on the dashboard instead
// (against the floor), `minimised` the same and then minimises it (as
// hidden); TAMRIX_BENCH_HEAVY=1 gives it the generated heavy year.
// Run as TAMRIX_BENCH_SCRIPT=wakeups_bench.mjs bench/desktop/run.sh [hidden | shown | minimised].
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { windowManager, windowOn, xdotool } from '../../tests/desktop/e2e/desktops.mjs';
import { dataDir, makeHome, repo, sleep, waitFor, writeFile } from '../../tests/desktop/e2e/harness.mjs';
import { figures } from './figures.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';
import { processTree, threadsOf } from './processes.mjs';

const build = process.env.TAMRIX_BUILD_DIR || join(repo, 'build');
const RUNS = Number(process.env.TAMRIX_BENCH_RUNS || 5);
const SETTLE_MS = Number(process.env.TAMRIX_BENCH_SETTLE_MS || 5000);
const WINDOW_MS = Number(process.env.TAMRIX_BENCH_WINDOW_MS || 30000);
const MODE = process.argv[2] || 'hidden';
if (!['hidden', 'shown', 'minimised'].includes(MODE)) throw new Error(`no mode ${MODE}: hidden, shown or minimised`);

/**
 * Wake-ups a second over WINDOW_MS of the threads of `pid` itself and of the
 * processes below it (WebKit's), with the busiest threads of `pid`.
 */
async function wakeups(pid) {
  const pids = processTree(pid).map((p) => p.pid);
  const before = threadsOf(pids);
  await sleep(WINDOW_MS);
  const perSecond = (n) => (n * 1000) / WINDOW_MS;
  const byName = {};
  const belowByName = {};
  let own = 0;
  let below = 0;
  for (const [tid, { wakes, pid: of, name }] of threadsOf(pids)) {
    const woke = wakes - (before.get(tid)?.wakes ?? 0);
    if (of !== pid) {
      below += woke;
      belowByName[name] = (belowByName[name] ?? 0) + woke;
      continue;
    }
    own += woke;
    const thread = name.slice(name.indexOf('/') + 1);
    byName[thread] = (byName[thread] ?? 0) + woke;
  }
  const busiestOf = (counts) => Object.entries(counts).filter(([, n]) => n > 0).sort((a, b) => b[1] - a[1]).slice(0, 5)
    .map(([name, n]) => `${name} ${perSecond(n).toFixed(2)}/s`).join(', ');
  return { own: perSecond(own), web: perSecond(below), busiest: busiestOf(byName), busiestBelow: busiestOf(belowByName) };
}

/** Spawns `binary`; resolves once `line` is in its output. */
async function start(binary, args, env, line) {
  const child = spawn(binary, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  child.stdout.on('data', (d) => (text += d));
  child.stderr.on('data', (d) => (text += d));
  await waitFor(`"${line}" from ${binary}`, () => {
    if (child.exitCode !== null) throw new Error(`${binary} ended: ${text}`);
    return text.includes(line);
  }, 60000);
  const exited = new Promise((r) => child.on('exit', r));
  return { pid: child.pid, stop: async () => (child.kill('SIGTERM'), await exited) };
}

async function measure(run) {
  await sleep(SETTLE_MS);
  const woke = await wakeups(run.pid);
  await run.stop();
  return woke;
}

/** The program as MODE has it, once its loop runs (and its page loaded, shown). */
async function startProgram(binary, env) {
  if (MODE === 'hidden') return start(binary, ['--hidden'], env, 'polling loop started');
  const run = await start(binary, [], { ...env, TAMRIX_LOG: 'info,tamrix_lib::shell=debug' }, 'Page loaded in window main');
  if (MODE === 'minimised') {
    const xid = await waitFor('the main window', () => windowOn(process.env, 'Tamrix'));
    await xdotool(process.env, 'windowminimize', xid);
    await waitFor('the main window minimised', async () => (await windowOn(process.env, 'Tamrix')) === null);
  }
  return run;
}

function benchHome() {
  if (process.env.TAMRIX_BENCH_HEAVY === '1') return heavyYearHome();
  const home = makeHome();
  writeFile(join(dataDir(home.home), 'settings.json'), JSON.stringify({
    trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false, idleTimeoutMs: 300000, breakReminderMs: 0,
    onboardingCompleted: true,
  }));
  return home;
}

async function main() {
  const home = benchHome();
  const wm = await windowManager(process.env, 'openbox');
  const term = spawn('xterm', ['-T', 'bench-front'], { env: process.env, stdio: 'ignore' });
  await waitFor('the xterm in front', async () => (await windowOn(process.env, 'bench-front')) !== null);
  const programs = [['program', join(build, 'tamrix')]];
  if (process.env.TAMRIX_BENCH_BASELINE) programs.push(['baseline', process.env.TAMRIX_BENCH_BASELINE]);
  const results = Object.fromEntries([...programs.map(([name]) => name), 'floor'].map((name) => [name, []]));
  try {
    for (let i = 0; i < RUNS; i++) {
      for (const [name, binary] of programs)
        results[name].push(await measure(await startProgram(binary, home.env)));
      results.floor.push(await measure(await start(join(build, 'bench/bench_bare_window'), [], home.env, 'Page loaded')));
    }
  } finally {
    term.kill();
    await wm.stop();
    home.remove();
  }
  console.log(`wake-ups a second over ${WINDOW_MS / 1000} s, nothing happening (target <= 0.3 for the program hidden):`);
  for (const [name, runs] of Object.entries(results)) {
    const label = name === 'floor' ? 'floor (bare window, shown)' : `${name} (${MODE}, capture on)`;
    console.log(`  ${label}: own process ${figures(runs.map((r) => r.own), 2)}; ` +
      `web processes ${figures(runs.map((r) => r.web), 2)} (${runs.length} runs)`);
    for (const r of runs) console.log(`    ${r.own.toFixed(2)}/s: ${r.busiest || 'no thread woke'} | web ${r.web.toFixed(2)}/s: ${r.busiestBelow || 'none woke'}`);
  }
}

await main();
