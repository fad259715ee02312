// What the screen tests put around the program: three stand-in programs on
// the test desktop (desktop entries in the test HOME and windows posing as
// theirs), seeds of recorded use, and a maker's server with a newer release.
import { createServer } from 'node:http';
import { join } from 'node:path';
import { dataDir, fakeApps, localDate, seed, writeFile } from './harness.mjs';

export const PROBES = {
  editor: { id: 'probe-editor', name: 'Probe Editor', klass: 'ProbeEditor', pid: 41001 },
  game: { id: 'probe-game', name: 'Probe Game', klass: 'ProbeGame', pid: 41002 },
  video: { id: 'probe-video', name: 'Probe Video', klass: 'ProbeVideo', pid: 41003 },
};

export const probeEntry = (home, key) => join(home, '.local/share/applications', `${PROBES[key].id}.desktop`);

/** Desktop entries that name the stand-ins; written before the program starts (GIO reads them once). */
export function writeProbeEntries(home) {
  for (const [key, p] of Object.entries(PROBES)) {
    writeFile(probeEntry(home, key), `[Desktop Entry]\nType=Application\nName=${p.name}\nExec=true\nStartupWMClass=${p.klass}\n`);
  }
}

/** One window per stand-in; `activate(name)` brings that one to the front. */
export async function openProbes() {
  const apps = fakeApps();
  const xids = {};
  for (const [key, p] of Object.entries(PROBES)) xids[key] = await apps.window(p.id, p.klass, p.pid, `${p.name} window`);
  return { activate: (key) => apps.activate(xids[key]), close: () => apps.close() };
}

const midnightOf = (y, m, d) => new Date(y, m - 1, d).getTime();

/** Today's use of the stand-ins: editor 10 min, game 5 min, video 30 min. */
export function seedTodaysUse(home) {
  const now = new Date();
  return seed(home, 'usage-today.sql', { midnight: midnightOf(now.getFullYear(), now.getMonth() + 1, now.getDate()), today: localDate() });
}

/** A browser's domains and an IDE's projects today and on the three days before (seeds/goal-month.sql). */
export function seedGoalMonth(home) {
  const now = new Date();
  const values = {};
  for (let back = 0; back <= 3; ++back) {
    const day = new Date(now.getFullYear(), now.getMonth(), now.getDate() - back);
    const key = back === 0 ? ['midnight', 'today'] : [`m${back}`, `d${back}`];
    values[key[0]] = day.getTime();
    values[key[1]] = localDate(day.getTime());
  }
  return seed(home, 'goal-month.sql', values);
}

/** 2025-03-01 to 2025-03-03 with sessions and input counts. */
export function seedExportRange(home) {
  return seed(home, 'export-range.sql', { d1: midnightOf(2025, 3, 1), d2: midnightOf(2025, 3, 2), d3: midnightOf(2025, 3, 3) });
}

/** The maker's changelog with a release newer than the program; `url` goes into TAMRIX_UPDATE_SERVER. */
export async function changelogServer() {
  const server = createServer((req, res) => {
    if (req.url !== '/tamrix/changelog.json') {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { 'content-type': 'application/json' });
    res.end(JSON.stringify({ releases: [{ version: '1.2.0', title: 'Faster reports and a calmer tray', downloads: { macOS: 'http://127.0.0.1:9/download' } }] }));
  });
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  return { url: `http://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

export function settingsFile(home) {
  return join(dataDir(home), 'settings.json');
}
