// A home whose data folder holds a copy of the heavy generated year, for the
// page benchmarks. TAMRIX_HEAVY_YEAR_DB names a file to copy, else the shared
// heavy year ending today (bench_heavy_year_db, TAMRIX_BENCH_SCALE, default 1).
import { execFileSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { makeHome, repo } from '../../tests/desktop/e2e/harness.mjs';

export const build = process.env.TAMRIX_BUILD_DIR || join(repo, 'build');

export function heavyYearHome() {
  const home = makeHome();
  const dataHome = mkdtempSync(join(tmpdir(), 'tamrix-bench-data-'));
  home.env.XDG_DATA_HOME = dataHome;
  const folder = join(dataHome, 'com.tamrix.app');
  mkdirSync(folder, { recursive: true });
  const scale = process.env.TAMRIX_BENCH_SCALE || '1';
  const file =
    process.env.TAMRIX_HEAVY_YEAR_DB ||
    execFileSync(join(build, 'bench', 'bench_heavy_year_db'), [scale], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'inherit'] }).trim();
  // The program writes to its database: a copy keeps the cached year as it was.
  copyFileSync(file, join(folder, 'activity.db'));
  console.log(`heavy year: ${file} (scale ${scale})`);
  writeFileSync(
    join(folder, 'settings.json'),
    JSON.stringify({ trackKeystrokes: true, trackMouseClicks: true, launchAtLogin: false, idleTimeoutMs: 300000, breakReminderMs: 0, onboardingCompleted: true }, null, 2),
  );
  return {
    env: home.env,
    remove() {
      home.remove();
      rmSync(dataHome, { recursive: true, force: true });
    },
  };
}
