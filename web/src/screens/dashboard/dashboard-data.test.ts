import { describe, expect, it } from 'vitest';
import { appSummary } from '../../../tests/records';
import type { AppSummary, DailySummary, ProjectSummary } from '../../generated/contract';
import {
  classEntries,
  classShares,
  deepWorkEntries,
  goalStage,
  isExpandable,
  shownDuration,
  sortedApps,
  stripTags,
  subAppClass,
  topUsage,
  type BrowserDomain,
} from './dashboard-data';

const MIN = 60_000;

const domain = (name: string, minutes: number, productivityType = '', category = ''): BrowserDomain => ({
  browserBundleId: 'org.mozilla.firefox',
  browserName: 'Firefox',
  domain: name,
  totalDurationMs: minutes * MIN,
  visitCount: 1,
  category,
  productivityType,
  representativeUrl: '',
});

const project = (name: string, minutes: number, productivityType = '', category = ''): ProjectSummary => ({
  projectName: name,
  ideName: 'Code',
  bundleId: 'code',
  totalDurationMs: minutes * MIN,
  sessionCount: 1,
  projectPath: '',
  gitRepo: '',
  gitBranch: '',
  category,
  productivityType,
});

const app = (name: string, minutes: number, fields: Partial<AppSummary> = {}) =>
  appSummary({ appName: name, activeDurationMs: minutes * MIN, totalDurationMs: minutes * MIN, ...fields });

const summary = (apps: AppSummary[]): DailySummary => ({
  date: '2025-06-10',
  totalActiveDurationMs: 0,
  totalKeystrokes: 0,
  totalClicks: 0,
  totalScrolls: 0,
  apps,
});

describe('class shares always add up to 100', () => {
  it.each([
    // [productive, neutral, distracting] raw minutes → shown shares
    ['exact thirds of a split 33.4/33.3/33.3: the tie for smallest goes to neutral', [334, 333, 333], [33, 34, 33]],
    ['two halves rounded up give one back, the tie to productive', [125, 125, 750], [12, 13, 75]],
    ['no rounding needed', [50, 25, 25], [50, 25, 25]],
    ['all productive', [10, 0, 0], [100, 0, 0]],
    ['a tie of all three goes to productive', [1, 1, 1], [34, 33, 33]],
  ])('%s', (_name, [p, n, d], [sp, sn, sd]) => {
    const shares = classShares({ productiveMs: p, neutralMs: n, distractingMs: d, totalMs: p + n + d });
    expect(shares).toEqual({ productive: sp, neutral: sn, distracting: sd });
  });
});

describe('application rows', () => {
  it.each([
    ['a browser shows its domains summed', app('Firefox', 50, { isBrowser: true, domains: [domain('a', 10), domain('b', 15)] }), 25, true],
    ['a browser whose domains add up to 0 shows its own time', app('Firefox', 50, { isBrowser: true, domains: [domain('a', 0)] }), 50, true],
    ['a browser without domains', app('Firefox', 50, { isBrowser: true }), 50, false],
    ['an IDE shows its projects summed', app('Code', 50, { isIde: true, projects: [project('p', 40)] }), 40, true],
    ['domains on an application that is no browser do not count', app('Notes', 50, { domains: [domain('a', 10)] }), 50, false],
    ['a plain application', app('Slack', 12), 12, false],
  ])('%s', (_name, record, minutes, expandable) => {
    expect(shownDuration(record)).toBe(minutes * MIN);
    expect(isExpandable(record)).toBe(expandable);
  });

  it('sorts by active time, not by the shown time', () => {
    const rows = sortedApps(
      summary([app('Small', 5), app('Firefox', 30, { isBrowser: true, domains: [domain('a', 90)] }), app('Big', 60)]),
    );
    expect(rows.map((r) => r.appName)).toEqual(['Big', 'Firefox', 'Small']);
  });

  it.each([
    ['its own class', domain('a', 1, 'distracting', 'Development'), 'distracting'],
    ['else its category\'s', domain('a', 1, '', 'Social'), 'distracting'],
    ['else the application\'s', domain('a', 1, '', ''), 'productive'],
  ])('a domain line takes %s', (_name, entry, cls) => {
    expect(subAppClass(entry, app('Firefox', 1, { category: 'Development', isBrowser: true }))).toBe(cls);
  });
});

describe('top usage', () => {
  it('ranks projects and domains together, projects first on equal time, ten at most', () => {
    const projects = [project('p1', 10), project('p2', 30)];
    const domains = [domain('d1', 10), domain('d2', 50), ...Array.from({ length: 8 }, (_, i) => domain(`x${i}`, 1))];
    const names = topUsage(projects, domains).map((e) => (e.kind === 'project' ? e.project.projectName : e.domain.domain));
    expect(names.slice(0, 4)).toEqual(['d2', 'p2', 'p1', 'd1']);
    expect(names).toHaveLength(10);
  });

  it.each([
    ['<b>evil</b>.test', 'evil.test'],
    ['a<script>x</script>b', 'axb'],
    ['unclosed <tag', 'unclosed <tag'],
    ['plain.example', 'plain.example'],
    ['<a<b>c<>d>e', 'cd>e'],
    ['a>b<c', 'a>b<c'],
  ])('stripTags(%s) → %s', (text, stripped) => {
    expect(stripTags(text)).toBe(stripped);
  });

  it('keeps a megabyte of "<" without ">" as it is, at once', () => {
    // The regular expression it replaced took minutes on this.
    const text = '<'.repeat(1 << 20);
    expect(stripTags(text)).toBe(text);
    expect(stripTags(`${text}>x`)).toBe('x');
  });
});

describe('apps of one class', () => {
  const day = summary([
    // Its own class matches, but a browser with domains counts only through them.
    app('Firefox', 100, {
      category: 'Development',
      isBrowser: true,
      domains: [domain('docs', 20), domain('video', 30, 'distracting'), domain('mail', 5, 'neutral')],
    }),
    app('Terminal', 40, { category: 'Development' }),
    app('Games', 25, { category: 'Gaming', productivityType: 'distracting' }),
    app('Idle', 0, { category: 'Development' }),
  ]);

  it.each([
    ['productive', [['Terminal', 40, 0], ['Firefox', 0, 20]]],
    ['distracting', [['Firefox', 0, 30], ['Games', 25, 0]]],
    ['neutral', [['Firefox', 0, 5]]],
  ] as const)('%s', (cls, expected) => {
    const entries = classEntries(day, cls);
    expect(entries.map((e) => [e.appName, e.appDurationMs / MIN, e.subAppDurationMs / MIN])).toEqual(expected);
  });
});

describe('deep work and goal rings', () => {
  it('lists sessions of 15 minutes and more, longest first', () => {
    const at = (minutes: number) => ({ startTime: 0, endTime: minutes * MIN, durationMs: minutes * MIN, totalDurationMs: minutes * MIN, idlePeriods: [] });
    const entries = deepWorkEntries(summary([app('A', 0, { sessions: [at(15), at(14.99), at(40)] }), app('B', 0, { sessions: [at(20)] })]));
    expect(entries.map((e) => [e.appName, e.durationMs / MIN])).toEqual([['A', 40], ['B', 20], ['A', 15]]);
  });

  it.each([
    [0, true, 'complete'],
    [100, false, 'complete'],
    [99, false, 'almost'],
    [75, false, 'almost'],
    [50, false, 'halfway'],
    [25, false, 'started'],
    [24.9, false, 'beginning'],
  ])('%d%% achieved %s is %s', (percentage, achieved, stage) => {
    expect(goalStage(percentage, achieved)).toBe(stage);
  });
});
