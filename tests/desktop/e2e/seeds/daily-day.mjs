// One tracked day for the end-to-end run of the daily screens: a browser with
// two tabs (one with a hostile title), an IDE with two projects (one with a
// hostile name and a remote that is no web address), two plain applications
// (one with an idle period) and a minimum goal. Written into the program's own
// database file with the sqlite3 tool; `EXPECTED` is what the screens must show.
import { execFileSync } from 'node:child_process';

export const HOSTILE_TITLE = '<img src=x onerror="window.__pwned=1">Inbox';
export const HOSTILE_PROJECT = '<b onmouseover="window.__pwned=2">notes</b>';

const MIN = 60_000;

/** The rows of the day, times as local hour and minute. */
const SESSIONS = [
  // Browser: the application row is hidden by its tab rows in the reports.
  { app: 'Firefox', bundle: 'org.mozilla.firefox', type: 'app', at: [9, 0], minutes: 80 },
  { app: 'Firefox', bundle: 'org.mozilla.firefox', type: 'browser_tab', at: [9, 0], minutes: 40, subApp: 'github.com',
    context: { title: 'acme/tamrix: pull requests', url: 'https://github.com/acme/tamrix/pulls' }, clicks: 12 },
  { app: 'Firefox', bundle: 'org.mozilla.firefox', type: 'browser_tab', at: [10, 20], minutes: 20, subApp: 'youtube.com',
    context: { title: HOSTILE_TITLE, url: 'https://www.youtube.com/watch?v=1' } },
  // IDE.
  { app: 'Code', bundle: 'com.microsoft.VSCode', type: 'app', at: [10, 0], minutes: 140 },
  { app: 'Code', bundle: 'com.microsoft.VSCode', type: 'project', at: [10, 0], minutes: 90, subApp: 'tamrix',
    context: { projectPath: '/home/dev/tamrix', gitRepo: 'git@github.com:acme/tamrix.git', gitBranch: 'main', ideName: 'Code', windowTitle: 'main.cpp - tamrix - Code' },
    keys: 420 },
  { app: 'Code', bundle: 'com.microsoft.VSCode', type: 'project', at: [12, 10], minutes: 15, subApp: HOSTILE_PROJECT,
    context: { projectPath: '/home/dev/notes', gitRepo: 'javascript:alert(document.domain)', gitBranch: 'wip', ideName: 'Code', windowTitle: `${HOSTILE_PROJECT} - Code` } },
  // Plain applications; the terminal was left idle for five minutes.
  { app: 'Terminal', bundle: 'com.apple.Terminal', type: 'app', at: [10, 45], minutes: 30, idle: [[10, 55], 5] },
  { app: 'Slack', bundle: 'com.tinyspeck.slackmacgap', type: 'app', at: [11, 30], minutes: 10 },
];

/** Figures the screens show for the day (formatted as the page formats them). */
export const EXPECTED = {
  total: '3h 25m',
  apps: [
    ['Code', '1h 45m'],
    ['Firefox', '1h'],
    ['Terminal', '30m'],
    ['Slack', '10m'],
  ],
  firefoxDomains: ['github.com', 'youtube.com'],
  topUsage: ['tamrix', 'github.com', 'youtube.com', HOSTILE_PROJECT],
  timelineHours: ['9:00 AM', '10:00 AM', '11:00 AM', '12:00 PM'],
  // The timeline holds browser-tab sessions of browsers, project sessions of IDEs, application sessions of the rest.
  timelineSessions: 6,
  history: { apps: '4 apps', keys: '⌨ 420', clicks: '🖱 12' },
  goal: { name: 'Code an hour', progress: '1h 45m / 1h' },
};

const quote = (value) => (value === null || value === undefined ? 'NULL' : typeof value === 'number' ? String(value) : `'${String(value).replaceAll("'", "''")}'`);

function localTime(date, [hour, minute]) {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(y, m - 1, d, hour, minute).getTime();
}

/** The SQL that writes the day `date` ("yyyy-MM-dd", local) into an up-to-date database. */
export function daySql(date) {
  const lines = ['BEGIN;'];
  SESSIONS.forEach((s, index) => {
    const id = index + 1;
    const start = localTime(date, s.at);
    const end = start + s.minutes * MIN;
    lines.push(
      `INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, sub_app_context) VALUES (${[
        id, s.app, s.bundle, s.type, start, end, s.minutes * MIN, date, s.subApp ?? null, s.context ? JSON.stringify(s.context) : null,
      ].map(quote).join(', ')});`,
    );
    const event = (type, at, extra = {}) =>
      lines.push(
        `INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, sub_app, sub_app_context, session_id) VALUES (${[
          type, s.app, s.bundle, at, date, JSON.stringify(extra), s.subApp ?? null, s.context ? JSON.stringify(s.context) : null, id,
        ].map(quote).join(', ')});`,
      );
    if (s.type !== 'app') event('app_activated', start);
    if (s.keys) event('keystroke', start + 5 * MIN, { count: s.keys });
    if (s.clicks) event('mouse_click', start + 6 * MIN, { count: s.clicks, button: 'left' });
    if (s.idle) {
      const idleStart = localTime(date, s.idle[0]);
      lines.push(
        `INSERT INTO session_idle_periods (session_id, start_time, end_time, duration_ms) VALUES (${[id, idleStart, idleStart + s.idle[1] * MIN, s.idle[1] * MIN].join(', ')});`,
      );
    }
  });
  const created = localTime(date, [8, 0]);
  lines.push(
    `INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, enabled, created_at, updated_at) VALUES (${[
      EXPECTED.goal.name, 'minimum', 'app', 'com.microsoft.VSCode', 'Code', 60 * MIN, 'daily', 1, created, created,
    ].map(quote).join(', ')});`,
  );
  lines.push('COMMIT;');
  return lines.join('\n');
}

export function seedDay(databasePath, date) {
  execFileSync('sqlite3', ['-bail', databasePath], { input: daySql(date) });
}

export const SETTINGS = {
  trackKeystrokes: true,
  trackMouseClicks: true,
  launchAtLogin: false,
  idleTimeoutMs: 300000,
  breakReminderMs: 0,
  onboardingCompleted: true,
};
