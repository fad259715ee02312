// Memory of the program as the desktop sees it: PSS summed over the program
// and every process it started (its WebKit network and web processes), read
// from /proc/<pid>/smaps_rollup as smem does. A start with --hidden (launch at
// login) against a start that shows the window, the two interleaved; each is
// measured once its log says it is ready and a few seconds have settled.
import { launch, makeHome, sleep } from '../../tests/desktop/e2e/harness.mjs';
import { processTree, rollupKb } from './processes.mjs';

const SETTLE_MS = 3000;

const pssMiB = (pid) => rollupKb(processTree(pid).map((p) => p.pid)) / 1024;

async function measure(args, ready, env) {
  const run = launch(args, { ...env, TAMRIX_LOG: 'info,tamrix_lib::shell=debug' });
  try {
    const end = Date.now() + 60000;
    while (!run.output.text.includes(ready)) {
      if (Date.now() > end) throw new Error(`never ready (${ready}): ${run.output.text}`);
      await sleep(50);
    }
    await sleep(SETTLE_MS);
    return { mib: pssMiB(run.child.pid), processes: processTree(run.child.pid).length };
  } finally {
    run.child.kill('SIGKILL');
    await run.exited;
  }
}

export async function memory({ starts, figures, median }) {
  const home = makeHome();
  try {
    const hidden = [], shown = [];
    let hiddenProcesses = 0, shownProcesses = 0;
    for (let i = 0; i < starts; i++) {
      const h = await measure(['--hidden'], 'Tamrix setup complete', home.env);
      const s = await measure([], 'Page loaded in window main', home.env);
      hidden.push(h.mib);
      shown.push(s.mib);
      hiddenProcesses = h.processes;
      shownProcesses = s.processes;
    }
    const target = 40;
    console.log(`PSS started with --hidden: median ${median(hidden).toFixed(1)} MiB (target < ${target} MiB) ` +
      `${median(hidden) < target ? 'met' : 'NOT met'}`);
    console.log(`  hidden: ${figures(hidden, 1)} MiB, ${hiddenProcesses} process(es) (${hidden.length} runs)`);
    console.log(`  shown:  ${figures(shown, 1)} MiB, ${shownProcesses} process(es) (${shown.length} runs)`);
  } finally {
    home.remove();
  }
}
