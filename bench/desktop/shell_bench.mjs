// Benchmarks of the real shell (not tests; nothing here fails a build):
//   - process start to page loaded: spawn the program, wait for its
//     "Page loaded in window main" line; warm data folder, median of runs;
//   - command round trip through the real web view: app_version called from
//     the page through window.__tamrixShell, one call after the other.
// Run with bench/desktop/run.sh, which provides the X display and session bus.
import { invoke, launch, makeHome, startSession } from '../../tests/desktop/e2e/harness.mjs';

const STARTS = Number(process.env.TAMRIX_BENCH_STARTS || 9);
const CALLS = Number(process.env.TAMRIX_BENCH_CALLS || 5000);
const BATCH = 100;

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const pct = (xs, p) => [...xs].sort((a, b) => a - b)[Math.min(xs.length - 1, Math.floor((p / 100) * xs.length))];

async function startToPageLoaded(env) {
  const t0 = performance.now();
  const run = launch([], { ...env, TAMRIX_LOG: 'tamrix_lib::shell=debug' });
  const loaded = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`no page load: ${run.output.text}`)), 30000);
    const check = () => {
      if (run.output.text.includes('Page loaded in window main')) {
        clearTimeout(timer);
        resolve(performance.now() - t0);
      }
    };
    run.child.stdout.on('data', check);
  });
  run.child.kill('SIGKILL');
  await run.exited;
  return loaded;
}

const home = makeHome();
try {
  await startToPageLoaded(home.env); // first start creates the data folder and the database
  const starts = [];
  for (let i = 0; i < STARTS; i++) starts.push(await startToPageLoaded(home.env));

  const session = await startSession(home.env);
  let trips;
  try {
    await invoke(session.driver, 'app_version');
    // The page's clock is coarse (about 1 ms), so calls are timed in batches.
    trips = await session.driver.executeAsyncScript(
      `const [n, batch, done] = arguments;
       (async () => {
         const perCall = [];
         for (let i = 0; i < n / batch; i++) {
           const t = performance.now();
           for (let j = 0; j < batch; j++) await window.__tamrixShell.invoke('app_version', {});
           perCall.push((performance.now() - t) / batch);
         }
         done(perCall);
       })();`,
      CALLS,
      BATCH,
    );
  } finally {
    await session.stop();
  }

  console.log(`process start to page loaded: median ${median(starts).toFixed(0)} ms ` +
    `(min ${Math.min(...starts).toFixed(0)}, max ${Math.max(...starts).toFixed(0)}, ${starts.length} warm starts; target < 400 ms)`);
  console.log(`command round trip (app_version through the web view): median ${median(trips).toFixed(3)} ms ` +
    `(p90 ${pct(trips, 90).toFixed(3)}, ${trips.length} batches of ${BATCH} calls; target < 0.5 ms)`);
} finally {
  home.remove();
}
