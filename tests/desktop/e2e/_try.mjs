import { swaySession } from './desktops.mjs';
import { waitFor, sleep, localDate } from './harness.mjs';
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync, chownSync, statSync } from 'node:fs';
const session = await swaySession({ xwayland: true });
const sway = (...a) => { const p = session.run('swaymsg', a); return p.exited.then(() => p.output.text); };
const parts = [];
try {
  parts.push(session.run('foot', ['--app-id=tamrix-notes', '--title=Notes', 'cat']));
  parts.push(session.run('xterm', ['-class', 'TamrixProbeX', '-e', 'cat']));
  const folder = session.home + '/.local/share/com.tamrix.app';
  const t = session.run('dbus-run-session', ['--', '/work/wt/wayland/build/tamrix', '--hidden'], {
    TAMRIX_LOG: 'info,tamrix_lib::platform::wayland=debug,tamrix_lib::shell=debug', NO_AT_BRIDGE: '1', WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS: '1' });
  parts.push(t);
  await waitFor('setup', () => t.output.text.includes('Tamrix setup complete'), 60000);
  await sleep(3000);
  const db = folder + '/activity.db';
  const midnight = new Date(new Date().setHours(0, 0, 0, 0)).getTime(); const now = Date.now();
  execFileSync('sqlite3', ['-cmd', '.timeout 5000', db, `INSERT INTO app_sessions (app_name, bundle_id, session_type, start_time, end_time, duration_ms, date)
        VALUES ('Notes', 'tamrix-notes', 'app', ${midnight + 60000}, ${midnight + 660000}, 600000, '${localDate()}');
      INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, created_at, updated_at)
        VALUES ('Fewer notes', 'limit', 'app', 'tamrix-notes', 'Notes', 60000, 'daily', ${now}, ${now});`]);
  await sleep(1000); await sway('[class=TamrixProbeX] focus'); await sleep(500); await sway('[app_id=tamrix-notes] focus');
  await sleep(6000);
  const g = session.run('grim', ['/tmp/wl-shot.png']); await g.exited;
  const pid = execFileSync('pgrep', ['-f', '-n', '^/work/wt/wayland/build/tamrix']).toString().trim();
  console.log('PID', pid);
  try { console.log(execFileSync('gdb', ['-p', pid, '-batch', '-ex', 'thread apply all bt 40']).toString()); } catch (e) { console.log(String(e.stdout)); }
  console.log(t.output.text.split('\n').filter(l => /CHECK END|Nothing|verlay|ERROR|WARN|Gtk|shell/.test(l)).slice(-30).join('\n'));
} finally {
  for (const p of parts.reverse()) await p.stop();
  await session.stop();
}
