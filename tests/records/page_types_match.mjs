// The page's hand-kept types (web/src/lib/types.ts) against the records'
// field tables: the same keys on both sides; a key the core may leave out is
// optional on the page, one it may write as null is nullable there; and what
// the page sends, the reader accepts.
//
//   node page_types_match.mjs <record_shapes binary> <web folder> <src folder>
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';

const [shapesBinary, webDir, srcDir] = process.argv.slice(2);
const ts = createRequire(path.resolve(webDir, 'package.json'))('typescript');

// Records the page never receives: files, stored context texts, what the
// update server sends, and shapes the page spells inline.
const CORE_ONLY = new Set([
  'ExportDateSpan', 'ProductivityBreakdown', 'TopApp', 'TabExport', 'GitInfo', 'ProjectExport', 'EventExport',
  'SessionExport', 'IdleGap', 'DaySummary', 'DayExport', 'ExportMeta', 'ExportSummary', 'ExportData',
  'ExportGoalStatus', 'ExportDayGoals', 'ExportPomodoroRow', 'ExportDayPomodoro', 'ExportPomodoroStats',
  'ProjectFileContext', 'TabContext', 'PageTitleContext', 'TabRowContext', 'ProjectRowContext', 'AppRowContext',
  'GoalNotification', 'FocusChangedPayload', 'ExportDateRange',
]);
// Records kept inside one source file, out of the shapes tool's reach; none
// of them reaches the page as a typed value.
const OUT_OF_REACH = new Set(['FocusResult', 'ChangelogData', 'Downloads', 'Release']);
// Records the core reads from the page: an optional key there is one the
// reader lets the page leave out, a nullable one a member that may be empty.
const READ_FROM_PAGE = new Set(['GoalCreateInput', 'GoalUpdateInput', 'PomodoroStartInput', 'EventQueryOptions']);
// Page types with no record: shapes of the page's own.
const PAGE_ONLY = new Set([]);
// Records the page knows under another name.
const PAGE_NAME = { ExportDateSpan: 'ExportDateRange' };
// Keys a payload writes beside its table: the phase screens leave subApp
// out, a blocked application writes it, null when there is none.
const BESIDE_THE_TABLE = {
  PomodoroBlockedPayload: [{ key: 'subApp', optional: true, list: false, omit: true, defaulted: false, alsoNull: true }],
};

const shapes = JSON.parse(execFileSync(shapesBinary, { encoding: 'utf8' }));
for (const [name, extra] of Object.entries(BESIDE_THE_TABLE)) shapes[name] = [...shapes[name], ...extra];

function pageInterfaces(file) {
  const source = ts.createSourceFile(file, readFileSync(file, 'utf8'), ts.ScriptTarget.Latest, true);
  const found = new Map();
  for (const statement of source.statements) {
    if (!ts.isInterfaceDeclaration(statement)) continue;
    const members = new Map();
    for (const member of statement.members) {
      if (!ts.isPropertySignature(member)) continue;
      const nullable =
        member.type !== undefined &&
        ts.isUnionTypeNode(member.type) &&
        member.type.types.some((t) => ts.isLiteralTypeNode(t) && t.literal.kind === ts.SyntaxKind.NullKeyword);
      members.set(member.name.getText(source), { optional: member.questionToken !== undefined, nullable });
    }
    found.set(statement.name.text, members);
  }
  return found;
}

// Every record_name in the sources, so that a new record cannot slip past.
function declaredRecords(dir) {
  const names = new Set();
  for (const entry of readdirSync(dir, { recursive: true })) {
    if (!/\.(h|cpp)$/.test(entry)) continue;
    for (const line of readFileSync(path.join(dir, entry), 'utf8').split('\n')) {
      const m = /^\s*static constexpr std::string_view record_name = "(\w+)";/.exec(line);
      if (m) names.add(m[1]);
    }
  }
  return names;
}

function expectation(name, field) {
  const mayBeAbsent = (field.optional || field.list) && field.omit;
  if (READ_FROM_PAGE.has(name)) {
    return { optional: field.optional || field.defaulted || mayBeAbsent, nullable: field.optional, reading: true };
  }
  return { optional: mayBeAbsent, nullable: (field.optional && !field.omit) || field.alsoNull === true, reading: false };
}

const faults = [];
const page = pageInterfaces(path.join(webDir, 'src/lib/types.ts'));

for (const name of declaredRecords(srcDir)) {
  if (!(name in shapes) && !OUT_OF_REACH.has(name))
    faults.push(`${name}: a record the shapes tool does not list (add it there, or to OUT_OF_REACH)`);
}

for (const [name, fields] of Object.entries(shapes)) {
  if (CORE_ONLY.has(name)) continue;
  const pageType = page.get(PAGE_NAME[name] ?? name);
  if (!pageType) {
    faults.push(`${name}: a record with no page type (add it to types.ts, or to CORE_ONLY)`);
    continue;
  }
  const coreKeys = new Set(fields.map((f) => f.key));
  for (const key of pageType.keys())
    if (!coreKeys.has(key)) faults.push(`${name}.${key}: on the page, not in the record`);
  for (const field of fields) {
    const member = pageType.get(field.key);
    if (!member) {
      faults.push(`${name}.${field.key}: in the record, not on the page`);
      continue;
    }
    const want = expectation(name, field);
    if (want.reading) {
      // The page may always send less than the reader accepts.
      if (member.optional && !want.optional) faults.push(`${name}.${field.key}: optional on the page, required by the reader`);
      if (member.nullable && !want.nullable) faults.push(`${name}.${field.key}: nullable on the page, not by the reader`);
    } else {
      // The page may expect less than the core promises, never more.
      if (want.optional && !member.optional) faults.push(`${name}.${field.key}: left out when empty, required on the page`);
      if (want.nullable && !member.nullable) faults.push(`${name}.${field.key}: may be null, not nullable on the page`);
    }
  }
}

const pageNames = new Set(Object.keys(shapes).map((name) => PAGE_NAME[name] ?? name));
for (const name of page.keys())
  if (!pageNames.has(name) && !PAGE_ONLY.has(name)) faults.push(`${name}: a page type with no record (or add it to PAGE_ONLY)`);

if (faults.length) {
  console.error(faults.join('\n'));
  process.exit(1);
}
console.log(`${Object.keys(shapes).length} records match the page's types`);
