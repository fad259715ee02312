// Benchmarks of the daily screens in the real program over the heavy
// generated year (not tests; nothing here fails a build):
//   - dashboard of one day: in a freshly loaded page, from choosing the
//     newest day of the history (which sets that day and opens "#/") until
//     its application rows and chart are on screen (two animation frames
//     after they are in the document), and apart the page's own share, from
//     the last of its loads answering to drawn; target < 300 ms;
//   - timeline of a heavy day: the list scrolled by the page for 3 s, one
//     step per animation frame; the frame intervals, and how many took
//     longer than 1.5 frames (dropped); target none. A frame here is the
//     floor of this display: the median interval of a bare list of plain
//     lines scrolled the same way in the same window, the page hidden
//     (under Xvfb WebKit paints in software, and that alone sets it).
// The database: TAMRIX_HEAVY_YEAR_DB names a file to copy, else the shared
// heavy year ending today (bench_heavy_year_db, TAMRIX_BENCH_SCALE, default 1).
// Run as TAMRIX_BENCH_SCRIPT=daily_screens_bench.mjs bench/desktop/run.sh.
import { invoke, startSession, waitFor } from '../../tests/desktop/e2e/harness.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';

const RUNS = Number(process.env.TAMRIX_BENCH_RUNS || 7);


const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const stats = (xs) => `min ${Math.min(...xs).toFixed(1)} / median ${median(xs).toFixed(1)} / max ${Math.max(...xs).toFixed(1)} ms`;

/**
 * Scrolls the element that `target` (script text) names by 60 px per
 * animation frame for 3 s; answers the frame intervals. `bareList()` in it
 * makes the floor's list: the page hidden, 2000 lines of plain text in a
 * scroller over the whole window, removed again afterwards.
 */
async function scrollFrames(driver, target) {
  return driver.executeAsyncScript(`
    const done = arguments[0];
    const root = document.getElementById('root');
    let cleanUp = () => {};
    const bareList = () => {
      const list = document.createElement('div');
      list.style.cssText = 'position:fixed;inset:0;overflow-y:auto;background:#fff;font:14px sans-serif;z-index:100';
      for (let i = 0; i < 2000; i++) {
        const line = document.createElement('div');
        line.style.cssText = 'padding:6px 24px';
        line.textContent = 'Line ' + i + ' of a plain list, scrolled to find the floor of this display';
        list.append(line);
      }
      root.style.display = 'none';
      document.body.append(list);
      cleanUp = () => {
        list.remove();
        root.style.display = '';
      };
      return list;
    };
    const scroller = ${target};
    const intervals = [];
    let last = performance.now();
    const end = last + 3000;
    const step = (now) => {
      intervals.push(now - last);
      last = now;
      scroller.scrollTop += 60;
      if (now < end) return requestAnimationFrame(step);
      const result = { intervals: intervals.slice(1), scrolled: scroller.scrollTop, height: scroller.scrollHeight };
      cleanUp();
      done(result);
    };
    requestAnimationFrame(step);`);
}

const home = heavyYearHome();

const session = await startSession(home.env);
const { driver } = session;
try {
  const history = await invoke(driver, 'tracker_get_history', { days: 14 });
  if (history.error) throw new Error(`nothing measured: ${history.error}`);
  const [summary] = history.ok;
  if (!summary) throw new Error('nothing measured: the heavy year has no day among the last 14');
  const sessions = summary.apps.reduce((n, a) => n + a.sessions.length, 0);
  console.log(`${summary.date}: ${summary.apps.length} applications, ${sessions} sessions in its summary`);

  // Each run: a fresh page on the history, so the dashboard starts without a
  // summary; its loads are timed as they answer, so the page's own share (last
  // answer to drawn) shows apart from the core's.
  await driver.manage().setTimeouts({ script: 120000 });
  const total = [];
  const page = [];
  for (let i = 0; i < RUNS; i++) {
    // The old page may still show the history for a moment before it unloads: wait for the new one.
    await driver.executeScript("window.benchStalePage = true; location.hash = '#/history'; location.reload();");
    await waitFor('the fresh history', () =>
      driver.executeScript(
        "return !window.benchStalePage && !document.getElementById('loading-screen') && document.querySelectorAll('[data-testid=\"history-day\"]').length > 0",
      ),
    );
    const [all, own] = await driver.executeAsyncScript(`
      const [expected, done] = arguments;
      let answered = 0;
      for (const [space, names] of [['tracker', ['getTodaySummary', 'getDailySummary', 'getRangeSummary', 'getProductivityScore', 'getContextSwitchStats']], ['goals', ['getAllProgress', 'getAllProgressForDates']]]) {
        for (const name of names) {
          const call = window.tamrix[space][name];
          window.tamrix[space][name] = (...args) => call(...args).finally(() => { answered = performance.now(); });
        }
      }
      const drawn = () =>
        location.hash === '#/' &&
        document.querySelectorAll('[data-testid="app-row"]').length === expected &&
        document.querySelectorAll('[data-testid="activity-chart"] .recharts-bar-rectangle path').length > 0;
      const t0 = performance.now();
      const finish = () => {
        const t = performance.now();
        done([t - t0, t - answered]);
      };
      const wait = () => (drawn() ? requestAnimationFrame(() => requestAnimationFrame(finish)) : requestAnimationFrame(wait));
      document.querySelector('[data-testid="history-day"]').click();
      wait();`,
      summary.apps.length,
    );
    total.push(all);
    page.push(own);
  }
  console.log(`dashboard of ${summary.date}, choice to drawn (${RUNS} runs): ${stats(total)}`);
  console.log(`  of which the page, last answer to drawn: ${stats(page)} (target < 300 ms for the whole)`);

  // The timeline opens on today: step back to the day.
  const daysBack = Math.round((new Date().setHours(0, 0, 0, 0) - new Date(`${summary.date}T00:00`).getTime()) / 86_400_000);
  const timeline = (await invoke(driver, 'tracker_get_timeline', { startDate: summary.date, endDate: summary.date })).ok;
  await driver.executeScript("location.hash = '#/timeline'");
  await waitFor('the timeline screen', () => driver.executeScript('return !!document.querySelector(\'[data-screen="TimelinePage"] button[title="Previous"]\')'));
  for (let i = 0; i < daysBack; i++) await driver.executeScript('document.querySelector(\'button[title="Previous"]\').click()');
  await waitFor('the timeline of the day', () =>
    driver.executeScript('return document.querySelectorAll(\'[data-testid="timeline-heading"]\').length > 0 && !!document.querySelector("[data-virtuoso-scroller]")'),
  );
  const floor = await scrollFrames(driver, 'bareList()');
  const floorFrame = median(floor.intervals);
  console.log(
    `bare list of plain lines, 3 s of scrolling: ${floor.intervals.length} frames, ${stats(floor.intervals)}, ` +
      `${floor.intervals.filter((t) => t > 1.5 * floorFrame).length} over 1.5 of its own median`,
  );
  const frames = await scrollFrames(driver, 'document.querySelector(\'[data-screen="TimelinePage"] [data-virtuoso-scroller]\')');
  const over = (frame) => frames.intervals.filter((t) => t > 1.5 * frame).length;
  console.log(
    `timeline of ${summary.date} (${timeline.length} sessions), 3 s of scrolling: ${frames.intervals.length} frames, ${stats(frames.intervals)}, ` +
      `${over(floorFrame)} over 1.5 floor frames of ${floorFrame.toFixed(1)} ms (target 0; ${over(median(frames.intervals))} over 1.5 of its own median); ` +
      `scrolled ${frames.scrolled} of ${frames.height} px`,
  );
} catch (error) {
  console.log(`daily screens bench: ${error.message}`);
} finally {
  await session.stop();
  home.remove();
}
process.exit(0);
