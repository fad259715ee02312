// A day picked on the dashboard's calendar, through the real program over the
// heavy year (not a test; nothing here fails a build). Each run starts the
// program afresh, waits for today's dashboard to be drawn, then picks days of
// this month in the calendar one after another, reopening it for each: the
// first pick after start against the later ones (target: the first no slower
// than 1.5x the later picks' median). Each pick is timed from the click until
// the day's application rows and bars are on screen (two animation frames
// after), and apart the opening of the calendar and the page's own share
// (the last of its loads answering to drawn).
// Run as TAMRIX_BENCH_SCRIPT=day_pick_page_bench.mjs bench/desktop/run.sh.
import { invoke, startSession, waitFor } from '../../tests/desktop/e2e/harness.mjs';
import { figures, median, report } from './figures.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';

const RUNS = Number(process.env.TAMRIX_BENCH_RUNS || 5);
const PICKS = 4;
// TAMRIX_BENCH_EARLY=1: the first pick as soon as the calendar's button is on screen.
const EARLY = process.env.TAMRIX_BENCH_EARLY === '1';

/** Opens the calendar, clicks `day` and times it; answers {open, pick, own}. */
async function pickDay(driver, day, apps) {
  return driver.executeAsyncScript(
    `const [day, expected, done] = arguments;
     let answered = 0;
     if (!window.benchWrapped) {
       window.benchWrapped = true;
       for (const [space, names] of [['tracker', ['getTodaySummary', 'getDailySummary', 'getRangeSummary', 'getProductivityScore', 'getContextSwitchStats']], ['goals', ['getAllProgress', 'getAllProgressForDates']]]) {
         for (const name of names) {
           const call = window.tamrix[space][name];
           window.tamrix[space][name] = (...args) => call(...args).finally(() => { window.benchAnswered = performance.now(); });
         }
       }
     }
     const frames = (n, then) => (n ? requestAnimationFrame(() => frames(n - 1, then)) : then());
     const toggle = () => document.querySelector('[data-screen="DashboardPage"] button[aria-expanded]');
     const t0 = performance.now();
     toggle().click();
     const opened = () => {
       const button = document.querySelector('[data-day="' + day + '"] button');
       if (!button) return requestAnimationFrame(opened);
       frames(2, () => {
         const t1 = performance.now();
         window.benchAnswered = 0;
         button.click();
         const drawn = () =>
           document.querySelectorAll('[data-testid="app-row"]').length === expected &&
           document.querySelector('[data-screen="DashboardPage"] button[aria-expanded] span')?.textContent !== 'Today' &&
           document.querySelectorAll('[data-testid="activity-chart"] .recharts-bar-rectangle path').length > 0 &&
           window.benchAnswered > 0;
         const wait = () => {
           if (!drawn()) return requestAnimationFrame(wait);
           frames(2, () => {
             const t2 = performance.now();
             const own = t2 - window.benchAnswered;
             // Closed again, so that the next click picks a day alone.
             if (toggle().getAttribute('aria-expanded') === 'true') toggle().click();
             const fetched = performance.getEntriesByType('resource').filter((e) => e.startTime >= t0).map((e) => e.name.split('/').pop() + ' at ' + Math.round(e.startTime - t1) + ' ms');
             done({ open: t1 - t0, pick: t2 - t1, own, fetched });
           });
         };
         wait();
       });
     };
     opened();`,
    day,
    apps,
  );
}

const home = heavyYearHome();
const first = { open: [], pick: [], own: [] };
const later = { open: [], pick: [], own: [] };
try {
  for (let run = 0; run < RUNS; run++) {
    const session = await startSession(home.env);
    const { driver } = session;
    try {
      await driver.manage().setTimeouts({ script: 120000 });
      const history = await invoke(driver, 'tracker_get_history', { days: 14 });
      if (history.error) throw new Error(`nothing measured: ${history.error}`);
      const month = new Date().toISOString().slice(0, 7);
      const today = new Date().toISOString().slice(0, 10);
      const days = history.ok.filter((d) => d.date.startsWith(month) && d.date !== today && d.apps.length > 0).slice(0, PICKS);
      if (days.length < 2) throw new Error('nothing measured: fewer than two earlier days of this month have activity');
      await waitFor('today\'s dashboard', () =>
        driver.executeScript(
          EARLY
            ? "return !!document.querySelector('[data-screen=\"DashboardPage\"] button[aria-expanded]')"
            : "return !document.getElementById('loading-screen') && document.querySelectorAll('[data-testid=\"app-row\"]').length > 0 && document.querySelectorAll('[data-testid=\"activity-chart\"] .recharts-bar-rectangle path').length > 0",
        ),
      60000, 10);
      for (const [i, d] of days.entries()) {
        const t = await pickDay(driver, d.date, d.apps.length);
        const into = i === 0 ? first : later;
        for (const k of Object.keys(into)) into[k].push(t[k]);
        if (t.fetched.length) console.log(`  pick ${i + 1} of run ${run + 1} fetched: ${t.fetched.join(', ')}`);
      }
    } finally {
      await session.stop();
    }
  }
  report('first day picked after start, click to drawn', 'ms', 1, { name: 'first pick', values: first.pick }, { name: 'later picks', values: later.pick }, 1.5);
  console.log(`  of which the page, last answer to drawn: first ${figures(first.own, 1)} ms; later ${figures(later.own, 1)} ms`);
  console.log(`  calendar opened, click to days shown: first ${figures(first.open, 1)} ms; later ${figures(later.open, 1)} ms`);
} catch (error) {
  console.log(`day pick page bench: ${error.message}`);
} finally {
  home.remove();
}
process.exit(0);
