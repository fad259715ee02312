// Benchmarks of the real shell (not tests; nothing here fails a build). Each
// prints min/median/max and the ratio of the medians against its target:
//   - start to page loaded: spawn the program, wait for its "Page loaded in
//     window main" line; the shared heavy year of history ending today
//     (bench_heavy_year_db, bench/support/heavy_year.h) against an empty
//     database, starts of the two interleaved;
//   - the page bridge, in bench_bridge_host (the program plus a bare WebKit
//     echo handler and a reply of a chosen size): app_version against the bare
//     echo, and a 200 KB structured reply against the bare round trip of the
//     same text as one string. Measurements of a pair alternate, so both see
//     the same load.
// Run with bench/desktop/run.sh, which provides the X display and session bus.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, makeHome, startSession } from '../../tests/desktop/e2e/harness.mjs';
import { median, report } from './figures.mjs';

const build = process.env.TAMRIX_BUILD_DIR || join(import.meta.dirname, '../../build');
const STARTS = Number(process.env.TAMRIX_BENCH_STARTS || 9);
const ROUNDS = Number(process.env.TAMRIX_BENCH_ROUNDS || 40);

async function startToPageLoaded(env) {
  const t0 = performance.now();
  const run = launch([], { ...env, TAMRIX_LOG: 'tamrix_lib::shell=debug' });
  const loaded = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no page load: ${run.output.text}`)), 60000);
    run.child.stdout.on('data', () => {
      if (!run.output.text.includes('Page loaded in window main')) return;
      clearTimeout(timer);
      resolve(performance.now() - t0);
    });
  });
  run.child.kill('SIGKILL');
  await run.exited;
  return loaded;
}

async function startUp() {
  const empty = makeHome();
  const heavy = makeHome();
  try {
    const year = execFileSync(join(build, 'bench/bench_heavy_year_db'), ['1'], { encoding: 'utf8' }).trim();
    const folder = join(heavy.home, '.local/share/com.tamrix.app');
    mkdirSync(folder, { recursive: true });
    // The program writes to its database: a copy keeps the cached year as it was.
    copyFileSync(year, join(folder, 'activity.db'));
    console.log(`heavy year: ${year}`);
    // The first start of each creates what a first start creates.
    await startToPageLoaded(empty.env);
    await startToPageLoaded(heavy.env);
    const e = [], h = [];
    for (let i = 0; i < STARTS; i++) {
      e.push(await startToPageLoaded(empty.env));
      h.push(await startToPageLoaded(heavy.env));
    }
    report('start to page loaded, heavy year against empty database', 'ms', 0,
      { name: 'heavy year', values: h }, { name: 'empty database', values: e }, 1.1);
    console.log(`  empty database median ${median(e).toFixed(0)} ms (target < 400 ms)`);
  } finally {
    empty.remove();
    heavy.remove();
  }
}

// Runs in the page: per-call times of alternating pairs of operations, each
// timed over a batch (the page's clock is coarse, about 1 ms).
const PAIRS = `
  const [rounds, size, done] = arguments;
  const shell = window.__tamrixShell;
  const bare = window.webkit.messageHandlers.bareEcho;
  const ops = {
    bare: () => bare.postMessage(''),
    app_version: () => shell.invoke('app_version', {}),
    bare_text: () => bare.postMessage(String(size)),
    reply: () => shell.invoke('bench_reply', { size }),
  };
  const batches = { bare: 100, app_version: 100, bare_text: 4, reply: 4 };
  const times = { bare: [], app_version: [], bare_text: [], reply: [], replyBytes: 0 };
  (async () => {
    for (const name of Object.keys(ops)) for (let i = 0; i < batches[name]; i++) await ops[name]();  // warm up
    times.replyBytes = JSON.stringify(await ops.reply()).length;
    for (let r = 0; r < rounds; r++) {
      for (const name of Object.keys(ops)) {
        const t = performance.now();
        for (let i = 0; i < batches[name]; i++) await ops[name]();
        times[name].push((performance.now() - t) / batches[name]);
      }
    }
    done(times);
  })().catch((error) => done({ failed: String(error) }));`;

async function bridge() {
  const home = makeHome();
  const session = await startSession(home.env, { binary: join(build, 'bench/bench_bridge_host') });
  try {
    await session.driver.manage().setTimeouts({ script: 600000 });
    const t = await session.driver.executeAsyncScript(PAIRS, ROUNDS, 200 * 1024);
    if (t.failed) throw new Error(t.failed);
    report('app_version against a bare echo handler in the same program', 'ms per call', 3,
      { name: 'app_version', values: t.app_version }, { name: 'bare echo', values: t.bare }, 1.2);
    console.log(`  app_version median ${median(t.app_version).toFixed(3)} ms (target < 0.5 ms)`);
    report(`a ${(t.replyBytes / 1024).toFixed(0)} KB reply against the bare string round trip of the same size`,
      'ms per call', 2, { name: 'structured reply', values: t.reply }, { name: 'bare string', values: t.bare_text }, 1.5);
  } finally {
    await session.stop();
    home.remove();
  }
}

const only = process.argv[2];
if (!only || only === 'start') await startUp();
if (!only || only === 'bridge') await bridge();
