// One tracked day whose names come from hostile programs: markup, script,
// quotes, control characters (a NUL among them), a right-to-left override,
// invalid UTF-8 and a megabyte, as application names, tab titles and domains,
// project names and branches, a category, a goal, a pomodoro's application
// and a custom pomodoro application. Written with the sqlite3 tool into the
// program's own database; each text is stored by an SQL expression, so that
// bytes no JavaScript string holds (invalid UTF-8) go in as they are.
import { execFileSync } from 'node:child_process';

const MIN = 60_000;
const literal = (text) => `'${text.replaceAll("'", "''")}'`;

/** The shown text of each hostile name (as the page must show it) and the SQL that stores it. */
export const HOSTILE = {
  markup: { shown: '<img src=x onerror="window.__pwned=1">Inbox' },
  script: { shown: '<script>window.__pwned=2</script>Notes' },
  bold: { shown: '<b onmouseover="window.__pwned=3">bold</b>' },
  quotes: { shown: 'it\'s "quoted" `tick` \\ back' },
  controls: {
    shown: 'line\nforged\r\ttab \x1b[31mred\0nul',
    sql: "'line' || char(10) || 'forged' || char(13) || char(9) || 'tab ' || char(27) || '[31mred' || char(0) || 'nul'",
  },
  rtl: { shown: 'abc\u202Egnp.exe' },
  invalid: { shown: 'caf\uFFFD \uFFFD bad \uFFFD', sql: "CAST(X'636166C320F09F2062616420FF' AS TEXT)" },
  // A run of "<" that never closes: the worst case for a tag-stripping expression.
  megabyte: { shown: null, sql: "replace(printf('%.*c', 1048576, 'x'), 'x', '<') || 'end'" },
};
/** Script source of what a screen shows of the megabyte: its first thousand characters and "…". */
export const MEGABYTE_SHOWN_SOURCE = "'<'.repeat(1000) + '\u2026'";

const sqlOf = (key) => HOSTILE[key].sql ?? literal(HOSTILE[key].shown);

/** The plain applications, each named by one text, in their order of the day. */
export const HOSTILE_APPS = ['markup', 'script', 'quotes', 'controls', 'rtl', 'invalid', 'megabyte'];

function localTime(date, [hour, minute]) {
  const [y, m, d] = date.split('-').map(Number);
  return new Date(y, m - 1, d, hour, minute).getTime();
}

/** The SQL that writes the day `date` ("yyyy-MM-dd", local) into an up-to-date database. */
export function hostileDaySql(date) {
  const lines = ['BEGIN;'];
  let id = 0;
  const session = ({ app, bundle, type, at, minutes, subApp = 'NULL', context = 'NULL', title = 'NULL' }) => {
    id += 1;
    const start = localTime(date, at);
    const end = start + minutes * MIN;
    lines.push(
      `INSERT INTO app_sessions (id, app_name, bundle_id, session_type, start_time, end_time, duration_ms, date, sub_app, sub_app_context) VALUES (${id}, ${app}, ${literal(bundle)}, '${type}', ${start}, ${end}, ${minutes * MIN}, '${date}', ${subApp}, ${context});`,
      `INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, sub_app, sub_app_context, session_id) VALUES ('app_activated', ${app}, ${literal(bundle)}, ${start}, '${date}', json_object('windowTitle', ${title}), ${subApp}, ${context}, ${id});`,
      `INSERT INTO activity_events (type, app_name, bundle_id, timestamp, date, metadata, session_id) VALUES ('keystroke', ${app}, ${literal(bundle)}, ${start + MIN}, '${date}', '{"count": 7}', ${id});`,
    );
    return id;
  };

  // 08:00 on: the plain applications, ten minutes each.
  const appSessions = HOSTILE_APPS.map((key, i) =>
    session({ app: sqlOf(key), bundle: `com.example.hostile.${key}`, type: 'app', at: [8, i * 10], minutes: 10, title: sqlOf(key) }),
  );
  // A browser whose tabs carry the texts as titles and (read without an address) as domains.
  const firefox = (subApp, title, at, minutes) =>
    session({
      app: "'Firefox'", bundle: 'org.mozilla.firefox', type: 'browser_tab', at, minutes, subApp, title,
      context: `json_object('title', ${title}, 'url', 'https://example.com/')`,
    });
  session({ app: "'Firefox'", bundle: 'org.mozilla.firefox', type: 'app', at: [10, 0], minutes: 60 });
  firefox("'github.com'", sqlOf('markup'), [10, 0], 15);
  firefox(sqlOf('bold'), sqlOf('quotes'), [10, 15], 15);
  firefox(sqlOf('megabyte'), sqlOf('megabyte'), [10, 30], 15);
  firefox("'example.com'", sqlOf('controls'), [10, 45], 15);
  // An editor on projects with hostile names, branches and a remote that is no web address.
  const project = (key, at) =>
    session({
      app: "'Code'", bundle: 'com.microsoft.VSCode', type: 'project', at, minutes: 20, subApp: sqlOf(key), title: `${sqlOf(key)} || ' - Code'`,
      context: `json_object('projectPath', '/home/dev/x', 'gitRepo', 'javascript:alert(document.domain)', 'gitBranch', ${sqlOf('quotes')}, 'ideName', 'Code', 'windowTitle', ${sqlOf('markup')})`,
    });
  session({ app: "'Code'", bundle: 'com.microsoft.VSCode', type: 'app', at: [11, 0], minutes: 60 });
  project('script', [11, 0]);
  project('rtl', [11, 20]);
  project('invalid', [11, 40]);

  lines.push(
    `INSERT INTO app_categories (bundle_id, app_name, category, productivity_type, sub_app, updated_at) VALUES ('com.example.hostile.quotes', ${sqlOf('quotes')}, ${sqlOf('bold')}, 'productive', NULL, 0);`,
  );
  const created = localTime(date, [7, 0]);
  lines.push(
    `INSERT INTO goals (name, type, target_type, target_value, target_display_name, limit_ms, period, enabled, created_at, updated_at) VALUES (${sqlOf('script')}, 'minimum', 'app', 'com.example.hostile.markup', ${sqlOf('markup')}, ${5 * MIN}, 'daily', 1, ${created}, ${created});`,
  );
  // A finished pomodoro during the plain applications, with each of them linked.
  const focusStart = localTime(date, [8, 0]);
  lines.push(
    `INSERT INTO pomodoro_sessions (id, start_time, end_time, planned_focus_ms, planned_break_ms, planned_long_break_ms, planned_sessions, completed_sessions, actual_focus_ms, actual_break_ms, status, allowed_targets, date, created_at) VALUES (1, ${focusStart}, ${focusStart + 70 * MIN}, 1500000, 300000, 900000, 1, 1, 1500000, 0, 'completed', '[]', '${date}', ${focusStart});`,
    ...appSessions.map((sessionId, i) => `INSERT INTO pomodoro_app_sessions (pomodoro_session_id, app_session_id, was_blocked) VALUES (1, ${sessionId}, ${i % 2});`),
    `INSERT INTO pomodoro_custom_apps (bundle_id, app_name, app_path, created_at) VALUES ('com.example.custom', ${sqlOf('script')}, NULL, ${created});`,
  );
  lines.push('COMMIT;');
  return lines.join('\n');
}

export function seedHostileDay(databasePath, date) {
  execFileSync('sqlite3', ['-bail', databasePath], { input: hostileDaySql(date) });
}
