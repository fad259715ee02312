// Builds the page unless its output (TAMRIX_PAGE_OUT, by default
// ../build/renderer, as vite.config.ts has it) is newer than every source of it.
import { spawnSync } from 'node:child_process';
import { readdirSync, statSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const output = join(process.env.TAMRIX_PAGE_OUT || join(web, '..', 'build', 'renderer'), 'index.html');

function newest(path) {
  const stat = statSync(path, { throwIfNoEntry: false });
  if (!stat) return 0;
  if (!stat.isDirectory()) return stat.mtimeMs;
  return Math.max(0, ...readdirSync(path).map((name) => newest(join(path, name))));
}

const sources = ['index.html', 'src', 'public', 'package-lock.json', 'vite.config.ts'].map((p) => newest(join(web, p)));
const built = newest(output);

if (built === 0 || Math.max(...sources) > built) {
  const result = spawnSync('npm', ['run', 'build'], { cwd: web, stdio: 'inherit' });
  process.exit(result.status ?? 1);
}
console.log('Page build is up to date.');
