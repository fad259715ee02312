// Benchmarks of the real shell (not tests; nothing here fails a build). Each
// prints min/median/max and the ratio of the medians against its target:
//   - start to page loaded: spawn the program, wait for its "Page loaded in
//     window main" line; the shared heavy year of history ending today
//     (bench_heavy_year_db, bench/support/heavy_year.h) against an empty
//     database, starts of the two interleaved;
//   - the page bridge, in bench_bridge_host (the program plus a bare WebKit
//     echo handler and a reply of a chosen size): app_version against the bare
//     echo, and structured replies of 200 KB, 1.7 MB and 9.4 MB against the
//     bare round trip of the same text as one string, parsed once (target
//     1.3x for the two that come in one message, 1.5x for the one fetched in
//     pieces). Measurements of a pair alternate, so both see the same load;
//   - memory (memory.mjs): PSS of a start with --hidden and of a shown one;
//   - unfetched (not run by default): the program's PSS while twenty large
//     replies wait that the page never asks for, until the shell drops them.
// Run with bench/desktop/run.sh, which provides the X display and session bus.
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { launch, makeHome, startSession } from '../../tests/desktop/e2e/harness.mjs';
import { figures, median, report } from './figures.mjs';
import { memory } from './memory.mjs';
import { processTree, rollupKb } from './processes.mjs';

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
    bare_text: () => bare.postMessage(String(size)).then(JSON.parse),
    reply: () => shell.invoke('bench_reply', { size }),
  };
  const batch = size > 1000000 ? 1 : 4;
  const batches = { bare: 100, app_version: 100, bare_text: batch, reply: batch };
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

// Runs in the page: one large reply's hops, past the injected bridge on the
// same channels. The message naming it, asking for its pieces (two on their
// way at once, as the bridge does), then one parse of the whole text.
const HOPS = `
  const [rounds, size, done] = arguments;
  const channel = window.webkit.messageHandlers.tamrix;
  const pieces = window.webkit.messageHandlers.tamrixReplyPiece;
  const out = { message: [], fetch: [], parse: [], pieces: 0 };
  (async () => {
    for (let r = 0; r < rounds; r++) {
      let t = performance.now();
      const head = await channel.postMessage(JSON.stringify({ command: 'bench_reply', args: { size } }));
      out.message.push(performance.now() - t);
      const [token, , count] = head.slice(1).split(' ', 3);
      t = performance.now();
      const parts = new Array(Number(count));
      let next = 0;
      const lane = async () => {
        while (next < parts.length) { const k = next++; parts[k] = await pieces.postMessage(token + ' ' + k); }
      };
      await Promise.all([lane(), lane()]);
      out.pieces = parts.length;
      const whole = parts.join('');
      out.fetch.push(performance.now() - t);
      t = performance.now();
      JSON.parse(whole);
      out.parse.push(performance.now() - t);
    }
    done(out);
  })().catch((error) => done({ failed: String(error) }));`;

async function bridge() {
  const home = makeHome();
  const session = await startSession(home.env, { binary: join(build, 'bench/bench_bridge_host') });
  try {
    await session.driver.manage().setTimeouts({ script: 600000 });
    for (const size of [200 * 1024, 1700 * 1024, 9400 * 1024]) {
      const rounds = size > 1000000 ? Math.max(8, ROUNDS / 4) : ROUNDS;
      const t = await session.driver.executeAsyncScript(PAIRS, rounds, size);
      if (t.failed) throw new Error(t.failed);
      if (size === 200 * 1024) {
        report('app_version against a bare echo handler in the same program', 'ms per call', 3,
          { name: 'app_version', values: t.app_version }, { name: 'bare echo', values: t.bare }, 1.2);
        console.log(`  app_version median ${median(t.app_version).toFixed(3)} ms (target < 0.5 ms)`);
      }
      // Replies up to 2 MiB come in the message itself; longer ones in pieces, parsed in slices.
      report(`a ${(t.replyBytes / 1024).toFixed(0)} KB reply against the bare string round trip of the same size, parsed`,
        'ms per call', 2, { name: 'structured reply', values: t.reply }, { name: 'bare string', values: t.bare_text },
        size <= 2 * 1024 * 1024 ? 1.3 : 1.5);
      const h = await session.driver.executeAsyncScript(HOPS, rounds, size);
      // The channels answer only calls carrying the injected bridge's own key.
      if (h.failed) {
        console.log(`  hops: not timed past the bridge (${h.failed})`);
        continue;
      }
      console.log(`  hops: message ${figures(h.message, 2)}; ${h.pieces} pieces ${figures(h.fetch, 2)}; ` +
        `decode and parse ${figures(h.parse, 2)} ms`);
    }
  } finally {
    await session.stop();
    home.remove();
  }
}

// Replies the page never asks for: twenty of 9.4 MB named on the channel and
// left there. The program's own PSS before, once they are made, and once the
// shell has dropped them (waited for, up to 90 s).
async function unfetched() {
  const home = makeHome();
  const session = await startSession(home.env, { binary: join(build, 'bench/bench_bridge_host') });
  try {
    const program = processTree(process.pid).find((p) => p.comm === 'bench_bridge_ho');
    if (!program) throw new Error('no bench_bridge_host under this benchmark');
    const mib = () => rollupKb([program.pid]) / 1024;
    await session.driver.manage().setTimeouts({ script: 600000 });
    // One reply fetched as the page does first: the host keeps the text it
    // answers with, which is not a reply waiting.
    await session.driver.executeAsyncScript(`const [size, done] = arguments;
      window.__tamrixShell.invoke('bench_reply', { size }).then(() => done(true), (e) => done(String(e)));`, 9400 * 1024);
    const before = mib();
    const t0 = performance.now();
    await session.driver.executeAsyncScript(`
      const [size, done] = arguments;
      const channel = window.webkit.messageHandlers.tamrix;
      const asked = [];
      for (let i = 0; i < 20; i++) asked.push(channel.postMessage(JSON.stringify({ command: 'bench_reply', args: { size } })));
      Promise.all(asked).then(() => done(true), (e) => done(String(e)));`, 9400 * 1024);
    const made = mib();
    let after = made;
    while (performance.now() - t0 < 90000 && after > before + (made - before) / 4) {
      await new Promise((r) => setTimeout(r, 1000));
      after = mib();
    }
    console.log(`unfetched replies, 20 x 9.4 MB: the program's PSS ${before.toFixed(0)} MiB before, ` +
      `${made.toFixed(0)} MiB once made, ${after.toFixed(0)} MiB ${((performance.now() - t0) / 1000).toFixed(0)} s after the calls`);
  } finally {
    await session.stop();
    home.remove();
  }
}

const only = process.argv[2];
if (!only || only === 'start') await startUp();
if (!only || only === 'bridge') await bridge();
if (!only || only === 'memory') await memory({ starts: STARTS, figures, median });
if (only === 'unfetched') await unfetched();
