// What the desktop benchmarks read of a running program's processes in /proc.
import { readdirSync, readFileSync } from 'node:fs';

/** The text of a /proc file, or '' once the process is gone. */
export const readProc = (path) => {
  try {
    return readFileSync(path, 'utf8');
  } catch {
    return '';
  }
};

/** `pid` first, then every process below it, each with its command name. */
export function processTree(pid) {
  const parents = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = readProc(`/proc/${name}/stat`);
    if (!stat) continue;  // gone meanwhile
    const close = stat.lastIndexOf(')');
    parents.set(Number(name), { ppid: Number(stat.slice(close + 2).split(' ')[1]), comm: stat.slice(stat.indexOf('(') + 1, close) });
  }
  const out = [{ pid, comm: parents.get(pid)?.comm ?? '' }];
  for (let i = 0; i < out.length; i++)
    for (const [child, p] of parents) if (p.ppid === out[i].pid) out.push({ pid: child, comm: p.comm });
  return out;
}

/**
 * Each thread of `pids` by tid: its run time (ns, from schedstat) and its
 * wake-ups so far (each sleep it goes to is one voluntary switch), with its
 * process, named `process/thread`. A process's own schedstat is its main
 * thread's alone, so run times are summed over threads, each counted from the
 * first look that saw it (a thread that ends in between takes its time with it).
 */
export function threadsOf(pids) {
  const out = new Map();
  for (const pid of pids) {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      // gone meanwhile
    }
    const comm = readProc(`/proc/${pid}/comm`).trim();
    for (const task of tasks) {
      const ns = Number(readProc(`/proc/${pid}/task/${task}/schedstat`).split(' ')[0] || 0);
      const wakes = Number(/^voluntary_ctxt_switches:\s+(\d+)/m.exec(readProc(`/proc/${pid}/task/${task}/status`))?.[1] ?? 0);
      out.set(Number(task), { ns, wakes, pid, name: `${comm}/${readProc(`/proc/${pid}/task/${task}/comm`).trim()}` });
    }
  }
  return out;
}

/** The sum of smaps_rollup `fields` (kB) over `pids`, as smem counts them. */
export const rollupKb = (pids, fields = ['Pss']) =>
  pids.reduce((sum, p) => {
    const rollup = readProc(`/proc/${p}/smaps_rollup`);
    return sum + fields.reduce((s, f) => s + Number(new RegExp(`^${f}:\\s+(\\d+)`, 'm').exec(rollup)?.[1] ?? 0), 0);
  }, 0);

/**
 * Milliseconds from `t0` (performance.now()) until a process named `comm`
 * appears among `pid`'s children, looked for every 2 ms; resolves with null
 * once `done()` is true and none came.
 */
export async function childStart(pid, comm, t0, done) {
  while (!done()) {
    let tasks = [];
    try {
      tasks = readdirSync(`/proc/${pid}/task`);
    } catch {
      return null;
    }
    for (const task of tasks)
      for (const child of readProc(`/proc/${pid}/task/${task}/children`).split(' ').filter(Boolean))
        if (readProc(`/proc/${child}/comm`).trim() === comm) return performance.now() - t0;
    await new Promise((r) => setTimeout(r, 2));
  }
  return null;
}
