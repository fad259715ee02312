// First paint after a screen change, through the real program over the heavy
// year (not a test; nothing here fails a build). Every screen is visited once
// first, so that its code is in. Then, from the dashboard each time, the
// address changes to a screen and the time runs until the end of the first
// frame that shows the screen's element (a message posted from that frame's
// animation callback is handled once it has been painted). The floor, in the
// same window between the program's runs: the page hidden, a bare element
// over the whole window whose forty lines all change their text, timed to the
// end of its first frame the same way.
// Target: <= 2x the floor's median, every screen and over all.
// TAMRIX_BENCH_SCREENS picks screens (comma separated routes).
// Run as TAMRIX_BENCH_SCRIPT=screen_paint_bench.mjs bench/desktop/run.sh.
import { startSession, waitFor } from '../../tests/desktop/e2e/harness.mjs';
import { figures, median, report } from './figures.mjs';
import { heavyYearHome } from './heavy_year_home.mjs';

const RUNS = Number(process.env.TAMRIX_BENCH_RUNS || 7);
const SCREENS = process.env.TAMRIX_BENCH_SCREENS?.split(',') ?? ['/history', '/timeline', '/goals', '/screen-time', '/settings', '/export', '/pomodoro'];

// Script text: `frameEnd(t0, shown, done)` answers the time from t0 to the
// end of the first painted frame in which shown() holds.
const FRAME_END = `
  const frameEnd = (t0, shown, done) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => done(performance.now() - t0);
    const frame = () => {
      if (!shown()) return requestAnimationFrame(frame);
      window.benchFrame = performance.now() - t0;
      channel.port2.postMessage(0);
    };
    requestAnimationFrame(frame);
  };`;

const toScreen = (driver, route) =>
  driver.executeAsyncScript(
    `${FRAME_END}
     const [route, done] = arguments;
     const before = document.querySelector('[data-screen]');
     const shown = () => { const now = document.querySelector('[data-screen]'); return !!now && now !== before && location.hash === '#' + route; };
     const t0 = performance.now();
     let inDocument = 0;
     const seen = new MutationObserver(() => { if (!inDocument && shown()) inDocument = performance.now() - t0; });
     seen.observe(document.getElementById('root'), { childList: true, subtree: true });
     location.hash = '#' + route;
     frameEnd(t0, shown, (ms) => { seen.disconnect(); done([ms, inDocument, window.benchFrame]); });`,
    route,
  );

const floorChange = (driver, round) =>
  driver.executeAsyncScript(
    `${FRAME_END}
     const [round, done] = arguments;
     const root = document.getElementById('root');
     const bare = document.createElement('div');
     bare.style.cssText = 'position:fixed;inset:0;background:#fff;font:14px sans-serif;padding:24px';
     // A window's worth of lines, all of which the change rewrites.
     const lines = Array.from({ length: 40 }, (_, i) => {
       const line = document.createElement('div');
       line.style.padding = '2px 0';
       line.textContent = 'Line ' + i + ' before the change';
       return line;
     });
     bare.append(...lines);
     document.body.append(bare);
     root.style.display = 'none';
     requestAnimationFrame(() => requestAnimationFrame(() => {
       const t0 = performance.now();
       lines.forEach((line, i) => { line.textContent = 'Line ' + i + ' of screen ' + round; });
       frameEnd(t0, () => true, (ms) => {
         bare.remove();
         root.style.display = '';
         done(ms);
       });
     }));`,
    round,
  );

const home = heavyYearHome();
const session = await startSession(home.env);
const { driver } = session;
try {
  await driver.manage().setTimeouts({ script: 120000 });
  const atDashboard = () =>
    waitFor('the dashboard drawn', () =>
      driver.executeScript(
        "return (location.hash === '#/' || location.hash === '') && !!document.querySelector('[data-screen=\"DashboardPage\"]') && document.querySelectorAll('[data-testid=\"app-row\"]').length > 0",
      ),
    60000);
  const settle = () => driver.executeAsyncScript('const done = arguments[0]; setTimeout(() => requestAnimationFrame(() => done()), 1500);');
  await atDashboard();
  for (const route of SCREENS) {
    await toScreen(driver, route);
    await settle();
  }
  const times = new Map(SCREENS.map((route) => [route, []]));
  const floor = [];
  const parts = { document: [], frame: [] };
  for (let i = 0; i < RUNS; i++) {
    for (const route of SCREENS) {
      await driver.executeScript("location.hash = '#/'");
      await atDashboard();
      await settle();
      floor.push(await floorChange(driver, i));
      await settle();
      const [ms, inDocument, frame] = await toScreen(driver, route);
      times.get(route).push(ms);
      parts.document.push(inDocument);
      parts.frame.push(frame);
      await settle();
    }
  }
  const all = [...times.values()].flat();
  report('first paint after a screen change, from the dashboard', 'ms', 1, { name: 'program, every screen', values: all }, { name: 'bare page changing its lines', values: floor }, 2);
  console.log(`  of which until the screen is in the document ${figures(parts.document, 1)} ms; until its frame starts ${figures(parts.frame, 1)} ms`);
  for (const [route, values] of times) console.log(`  ${route.padEnd(14)} ${figures(values, 1)} ms, ${(median(values) / median(floor)).toFixed(2)}x`);
} catch (error) {
  console.log(`screen paint bench: ${error.message}`);
} finally {
  await session.stop();
  home.remove();
}
process.exit(0);
