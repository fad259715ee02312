// The page's weight against the floor (not tests; nothing here fails a
// build). The floor is bench_bare_window: a GTK window of the main window's
// size with a WebKit view that loads one line of HTML; beside it, the same
// floor loading the program's built page with no core behind it (the page's
// own share). Runs alternate, so all see the same load; each figure is
// min/median/max and the ratio of the medians:
//   - start to page loaded, empty data: spawn, until "Page loaded in window
//     main" (the floor: "Page loaded"); target <= 1.1x; and from spawn to
//     the web process's start;
//   - PSS of the process and its WebKit processes with the dashboard shown,
//     SETTLE_MS after the load, and their private pages (which do not
//     depend on what else runs); target <= 1.25x;
//   - idle CPU of the same processes (their threads' run time from schedstat) over
//     IDLE_MS, nothing happening: every screen in turn in the main view of
//     one program (driven through WebKitWebDriver), floors in between,
//     TAMRIX_BENCH_PASSES times over (TAMRIX_BENCH_SCREENS picks screens,
//     TAMRIX_BENCH_THREADS=N names the N busiest threads and their wake-ups a
//     second, 4 when N is 1); target <= 1.2x on
//     every screen.
// TAMRIX_BENCH_HEAVY=1 gives the program the generated heavy year instead of
// empty data.
// TAMRIX_BENCH_BASELINE names another build of the program (the one before
// a change) to start and weigh alongside, TAMRIX_BENCH_BASELINE_PAGE_DIR its
// built page for the floor. Run as
// TAMRIX_BENCH_SCRIPT=page_weight_bench.mjs bench/desktop/run.sh [start | idle].
import { spawn } from 'node:child_process';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { dataDir, makeHome, program, repo, sleep, startSession, waitFor, writeFile } from '../../tests/desktop/e2e/harness.mjs';
import { figures, median, report } from './figures.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';
import { childStart, processTree, readProc, rollupKb, threadsOf } from './processes.mjs';

const build = process.env.TAMRIX_BUILD_DIR || join(repo, 'build');
const bare = join(build, 'bench/bench_bare_window');
const RUNS = Number(process.env.TAMRIX_BENCH_RUNS || 7);
const SETTLE_MS = Number(process.env.TAMRIX_BENCH_SETTLE_MS || 4000);
const IDLE_MS = Number(process.env.TAMRIX_BENCH_IDLE_MS || 15000);
// Passes over all the screens; each screen's figure is over its passes.
const PASSES = Number(process.env.TAMRIX_BENCH_PASSES || 1);
const SCREENS = process.env.TAMRIX_BENCH_SCREENS?.split(',') ?? ['/', '/onboarding', '/settings', '/screen-time', '/goals', '/history', '/timeline', '/export',
  '/pomodoro', '/pomodoro/history', '/updates', '/app/Terminal', '/pomodoro-overlay', '/limit-overlay', '/update-window'];

const tree = (pid) => processTree(pid).map((p) => p.pid);

/**
 * PSS (MiB) of each process under `pid`, by its command name, and apart the
 * part of it in anonymous pages (heaps, caches), which a machine short of
 * page cache does not take back as it takes back code: where a gap is.
 */
const pssByProcess = (pid) => {
  const out = {};
  for (const p of processTree(pid)) {
    out[p.comm] = (out[p.comm] ?? 0) + rollupMiB([p.pid], ['Pss']);
    out[`${p.comm} anon`] = (out[`${p.comm} anon`] ?? 0) + rollupMiB([p.pid], ['Pss_Anon']);
  }
  return out;
};

const read = readProc;
// PSS depends on what else shares the libraries; the private pages do not.
const rollupMiB = (pids, fields) => rollupKb(pids, fields) / 1024;
const threads = threadsOf;
/** The run time of each thread since `before`, by its process's and its own name. */
const ranSince = (before, pids) => {
  const byName = {};
  for (const [tid, { ns, name }] of threads(pids)) byName[name] = (byName[name] ?? 0) + ns - (before.get(tid)?.ns ?? 0);
  return byName;
};
/** The wake-ups of each thread since `before`, by name as ranSince. */
const wokeSince = (before, pids) => {
  const byName = {};
  for (const [tid, { wakes, name }] of threads(pids)) byName[name] = (byName[name] ?? 0) + wakes - (before.get(tid)?.wakes ?? 0);
  return byName;
};
const sum = (byName) => Object.values(byName).reduce((a, b) => a + b, 0);
// TAMRIX_BENCH_THREADS=1 prints the busiest threads of each screen, with
// their wake-ups a second; a larger number prints that many threads.
const SHOWN_THREADS = Number(process.env.TAMRIX_BENCH_THREADS) > 1 ? Number(process.env.TAMRIX_BENCH_THREADS) : 4;
const SHOW_THREADS = Number(process.env.TAMRIX_BENCH_THREADS) >= 1;

/**
 * Percent of one core that the processes under `pid` use over `ms`: all of
 * them, and the web processes alone (the page's own share).
 */
async function idleCpu(pid, ms) {
  const pids = tree(pid);
  const pages = pids.filter((p) => read(`/proc/${p}/cmdline`).includes('WebKitWebProcess'));
  const before = threads(pids);
  await sleep(ms);
  const percent = (ns) => (ns / 1e6 / ms) * 100;
  const all = ranSince(before, pids);
  const woke = wokeSince(before, pids);
  const busiest = Object.entries(all).sort((a, b) => b[1] - a[1]).slice(0, SHOWN_THREADS);
  return {
    all: percent(sum(all)),
    page: percent(sum(ranSince(before, pages))),
    threads: busiest.map(([name, ns]) => `${name} ${percent(ns).toFixed(3)} (${((woke[name] * 1000) / ms).toFixed(2)}/s)`).join(', '),
  };
}

/**
 * Spawns `command` and waits for `line` in its output: the start time, when
 * its web process started, the child, its end.
 */
async function startUntil(command, args, env, line) {
  const t0 = performance.now();
  const child = spawn(command, args, { env, stdio: ['ignore', 'pipe', 'pipe'] });
  let text = '';
  let done = false;
  const webProcess = childStart(child.pid, 'WebKitWebProces', t0, () => done);
  const loaded = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`${command}: no "${line}" (exit ${child.exitCode}): ${text}`)), 120000);
    const seen = (d) => {
      text += d;
      if (!text.includes(line)) return;
      clearTimeout(timer);
      resolve(performance.now() - t0);
    };
    child.stdout.on('data', seen);
    child.stderr.on('data', (d) => (text += d));
  }).finally(() => (done = true));
  const exited = new Promise((r) => child.on('exit', r));
  return { loaded, webProcess: await webProcess, pid: child.pid, stop: async () => (child.kill('SIGKILL'), await exited) };
}

const startProgram = (home, binary = join(build, 'tamrix')) =>
  startUntil(binary, [], { ...home.env, TAMRIX_LOG: 'tamrix_lib::shell=debug' }, 'Page loaded in window main');
const startFloor = (home) => startUntil(bare, [], home.env, 'Page loaded');
const pageDir = process.env.TAMRIX_BENCH_PAGE_DIR || join(build, 'renderer');
const startPageFloor = (home) => startUntil(bare, ['--page', pageDir], home.env, 'Page loaded');

/** Settings past the onboarding, so that the window opens on the dashboard. */
function pastOnboarding(home) {
  writeFile(join(dataDir(home.home), 'settings.json'), JSON.stringify({
    trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false, idleTimeoutMs: 300000, breakReminderMs: 0,
    onboardingCompleted: true,
  }));
}

/** A home past the onboarding: empty, or with the heavy year. */
function benchHome() {
  if (process.env.TAMRIX_BENCH_HEAVY === '1') return heavyYearHome();
  const home = makeHome();
  pastOnboarding(home);
  return home;
}

async function startAndWeight() {
  const home = benchHome();
  const subjects = [['program', startProgram], ['page floor', startPageFloor], ['floor', startFloor]];
  const baseline = process.env.TAMRIX_BENCH_BASELINE;
  if (baseline) subjects.splice(1, 0, ['baseline', (h) => startProgram(h, baseline)]);
  // The page of the build before, in the floor (its built folder).
  const baselinePage = process.env.TAMRIX_BENCH_BASELINE_PAGE_DIR;
  if (baselinePage) subjects.splice(-1, 0, ['baseline page floor', (h) => startUntil(bare, ['--page', baselinePage], h.env, 'Page loaded')]);
  const start = Object.fromEntries(subjects.map(([name]) => [name, []]));
  const webProcess = Object.fromEntries(subjects.map(([name]) => [name, []]));
  const pss = Object.fromEntries(subjects.map(([name]) => [name, []]));
  const own = Object.fromEntries(subjects.map(([name]) => [name, []]));
  const parts = Object.fromEntries(subjects.map(([name]) => [name, {}]));
  try {
    // The first start creates what a first start creates.
    await (await startProgram(home)).stop();
    for (let i = 0; i < RUNS; i++) {
      for (const [which, begin] of subjects) {
        const run = await begin(home);
        start[which].push(run.loaded);
        if (run.webProcess !== null) webProcess[which].push(run.webProcess);
        await sleep(SETTLE_MS);
        const pids = tree(run.pid);
        pss[which].push(rollupMiB(pids, ['Pss']));
        own[which].push(rollupMiB(pids, ['Private_Clean', 'Private_Dirty']));
        for (const [comm, mib] of Object.entries(pssByProcess(run.pid))) (parts[which][comm] ??= []).push(mib);
        await run.stop();
      }
    }
    for (const [title, unit, digits, values, target] of [
      [`start to page loaded, ${process.env.TAMRIX_BENCH_HEAVY === '1' ? 'heavy year' : 'empty data'}`, 'ms', 0, start, 1.1],
      ['start to the web process started', 'ms', 0, webProcess, 1.1],
      ['PSS with the window shown', 'MiB', 1, pss, 1.25],
      ['private memory with the window shown', 'MiB', 1, own, 1.25],
    ]) {
      const floor = { name: 'floor', values: values.floor };
      report(title, unit, digits, { name: 'program', values: values.program }, floor, target);
      if (baseline) report(`  before: ${baseline}`, unit, digits, { name: 'baseline', values: values.baseline }, floor, target);
      report('  the page alone', unit, digits, { name: 'page floor', values: values['page floor'] }, floor, target);
      if (baselinePage) report(`  the page alone before: ${baselinePage}`, unit, digits, { name: 'baseline page floor', values: values['baseline page floor'] }, floor, target);
    }
    console.log('PSS by process, median MiB:');
    for (const [which, byComm] of Object.entries(parts))
      console.log(`  ${which}: ${Object.entries(byComm).map(([comm, v]) => `${comm} ${median(v).toFixed(1)}`).join(', ')}`);
  } finally {
    home.remove();
  }
}

async function idle() {
  const home = benchHome();
  const session = await startSession(home.env);
  const floors = [];
  const screens = new Map(SCREENS.map((route) => [route, []]));
  try {
    const pid = await programPid(home.env.HOME);
    for (let pass = 0; pass < PASSES; pass++) {
      for (const route of SCREENS) {
        const floor = await startFloor(home);
        await sleep(SETTLE_MS);
        floors.push(await idleCpu(floor.pid, IDLE_MS));
        await floor.stop();
        await session.driver.executeScript(`window.location.hash = arguments[0];`, route);
        await waitFor(`${route} shown`, async () => (await session.driver.getCurrentUrl()).endsWith(`#${route}`));
        await sleep(SETTLE_MS);
        screens.get(route).push(await idleCpu(pid, IDLE_MS));
      }
    }
  } finally {
    await session.stop();
    home.remove();
  }
  const floor = { all: median(floors.map((f) => f.all)), page: median(floors.map((f) => f.page)) };
  console.log(`idle CPU, % of one core over ${IDLE_MS / 1000} s (target <= 1.2x the floor on every screen): all processes | the web process`);
  for (const part of ['all', 'page']) console.log(`  floor ${part}: ${figures(floors.map((f) => f[part]), 3)} % (${floors.length} runs)`);
  if (SHOW_THREADS) for (const cpu of floors) console.log(`    ${cpu.threads}`);
  const ratio = (values, part) => `${(median(values) / floor[part]).toFixed(2)}x`;
  for (const [route, runs] of screens) {
    const [all, page] = ['all', 'page'].map((part) => runs.map((cpu) => cpu[part]));
    console.log(`  ${route.padEnd(18)} ${figures(all, 3)} % ${ratio(all, 'all')} | ${figures(page, 3)} % ${ratio(page, 'page')}`);
    if (SHOW_THREADS) for (const cpu of runs) console.log(`    ${cpu.threads}`);
  }
}

/** The program (TAMRIX_PROGRAM, by default the build's) that the driver started with `home`. */
async function programPid(home) {
  return waitFor('the program under the driver', () => {
    for (const name of readdirSync('/proc')) {
      if (!/^\d+$/.test(name)) continue;
      const cmd = read(`/proc/${name}/cmdline`).split('\0')[0];
      if (cmd === program && read(`/proc/${name}/environ`).split('\0').includes(`HOME=${home}`)) return Number(name);
    }
    return 0;
  });
}

const only = process.argv[2];
if (!only || only === 'start') await startAndWeight();
if (!only || only === 'idle') await idle();
