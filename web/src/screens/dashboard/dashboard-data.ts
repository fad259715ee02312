/**
 * The dashboard's display arithmetic over the summary records: class shares,
 * the top-usage lists, the application rows, deep-work sessions and the apps
 * of one productivity class. Pure functions; the screen memoises them.
 */
import type { AppSummary, DailySummary, DomainSummary, ProductivityScore, ProjectSummary } from '../../generated/contract';

export type ProductivityClass = 'productive' | 'neutral' | 'distracting';

export const PRODUCTIVITY_CLASSES: readonly ProductivityClass[] = ['productive', 'neutral', 'distracting'];

export const DEEP_WORK_MIN_MS = 900000;

const DASHBOARD_PRODUCTIVE = new Set(['Development', 'Productivity', 'Design', 'Reference', 'Finance']);
const DASHBOARD_DISTRACTING = new Set(['Entertainment', 'Social']);

/** The dashboard's own fallback class of a category (the category editor keeps another). */
export function dashboardProductivityType(category: string): ProductivityClass {
  if (DASHBOARD_PRODUCTIVE.has(category)) return 'productive';
  if (DASHBOARD_DISTRACTING.has(category)) return 'distracting';
  return 'neutral';
}

function asClass(value: string | null | undefined): ProductivityClass | null {
  return value === 'productive' || value === 'neutral' || value === 'distracting' ? value : null;
}

export function appCategory(app: AppSummary): string {
  return app.category || 'Other';
}

export function appClass(app: AppSummary): ProductivityClass {
  return asClass(app.productivityType) ?? dashboardProductivityType(appCategory(app));
}

/** A domain's or project's class: its own, else its category's, else the application's. */
export function subAppClass(entry: DomainSummary | ProjectSummary, app: AppSummary): ProductivityClass {
  return asClass(entry.productivityType) ?? (entry.category ? dashboardProductivityType(entry.category) : appClass(app));
}

export function appDomains(app: AppSummary): DomainSummary[] {
  return app.isBrowser ? (app.domains ?? []) : [];
}

export function appProjects(app: AppSummary): ProjectSummary[] {
  return app.isIde ? (app.projects ?? []) : [];
}

/** Domains of a browser or projects of an IDE, the lines an expanded row shows. */
export function subAppEntries(app: AppSummary): Array<DomainSummary | ProjectSummary> {
  return app.isBrowser ? appDomains(app) : appProjects(app);
}

export function isExpandable(app: AppSummary): boolean {
  return subAppEntries(app).length > 0;
}

/** The duration an application row shows: its sub-applications' sum when that is above 0. */
export function shownDuration(app: AppSummary): number {
  const sum = subAppEntries(app).reduce((total, entry) => total + entry.totalDurationMs, 0);
  return sum > 0 ? sum : app.activeDurationMs;
}

export function sortedApps(summary: DailySummary | null): AppSummary[] {
  return [...(summary?.apps ?? [])].sort((a, b) => b.activeDurationMs - a.activeDurationMs);
}

export type Shares = Record<ProductivityClass, number>;

/**
 * Whole-number shares that add up to 100: the rounding difference goes to the
 * class with the smallest raw share (ties: productive, neutral, distracting).
 *   33.4 / 33.3 / 33.3 % → 33 / 34 / 33
 */
export function classShares(score: Pick<ProductivityScore, 'productiveMs' | 'neutralMs' | 'distractingMs' | 'totalMs'>): Shares {
  const raw: Shares = {
    productive: (score.productiveMs / score.totalMs) * 100,
    neutral: (score.neutralMs / score.totalMs) * 100,
    distracting: (score.distractingMs / score.totalMs) * 100,
  };
  const shares: Shares = {
    productive: Math.round(raw.productive),
    neutral: Math.round(raw.neutral),
    distracting: Math.round(raw.distracting),
  };
  const difference = 100 - (shares.productive + shares.neutral + shares.distracting);
  if (difference !== 0) {
    let smallest: ProductivityClass = 'productive';
    for (const c of PRODUCTIVITY_CLASSES) if (raw[c] < raw[smallest]) smallest = c;
    shares[smallest] += difference;
  }
  return shares;
}

export const classMs = (score: ProductivityScore, c: ProductivityClass) =>
  c === 'productive' ? score.productiveMs : c === 'neutral' ? score.neutralMs : score.distractingMs;

const byDurationDesc = <T extends { totalDurationMs: number }>(a: T, b: T) => b.totalDurationMs - a.totalDurationMs;

export function topProjects(summary: DailySummary | null): ProjectSummary[] {
  return (summary?.apps ?? []).flatMap(appProjects).sort(byDurationDesc).slice(0, 10);
}

/** A domain as one browser saw it: the same domain in two browsers is two entries. */
export interface BrowserDomain extends DomainSummary {
  browserBundleId: string;
  browserName: string;
}

export function topDomains(summary: DailySummary | null): BrowserDomain[] {
  return (summary?.apps ?? [])
    .flatMap((app) => appDomains(app).map((d) => ({ ...d, browserBundleId: app.bundleId, browserName: app.appName })))
    .sort(byDurationDesc)
    .slice(0, 10);
}

export type UsageEntry = { kind: 'project'; project: ProjectSummary } | { kind: 'domain'; domain: BrowserDomain };

/** A key of its own for every entry, a domain's with its browser. */
export const usageKey = (entry: UsageEntry) =>
  entry.kind === 'project' ? `p:${entry.project.bundleId}:${entry.project.projectName}` : `d:${entry.domain.browserBundleId}:${entry.domain.domain}`;

/** The domains listed under more than one browser, whose rows name their browser. */
export function sharedDomains(entries: readonly UsageEntry[]): Set<string> {
  const seen = new Set<string>();
  const shared = new Set<string>();
  for (const entry of entries) {
    if (entry.kind !== 'domain') continue;
    if (seen.has(entry.domain.domain)) shared.add(entry.domain.domain);
    seen.add(entry.domain.domain);
  }
  return shared;
}

const usageMs = (entry: UsageEntry) => (entry.kind === 'project' ? entry.project.totalDurationMs : entry.domain.totalDurationMs);

/** Projects and domains together; the sort is stable, so on equal time projects stay first. */
export function topUsage(projects: readonly ProjectSummary[], domains: readonly BrowserDomain[]): UsageEntry[] {
  const entries: UsageEntry[] = [
    ...projects.map((project) => ({ kind: 'project' as const, project })),
    ...domains.map((domain) => ({ kind: 'domain' as const, domain })),
  ];
  return entries.sort((a, b) => usageMs(b) - usageMs(a)).slice(0, 10);
}

/**
 * Every run from a "<" to the next ">" removed. A scan, not a regular
 * expression: the names come from other programs, and a long run of "<"
 * without a ">" makes the expression backtrack in quadratic time (a megabyte
 * of them held the page for many minutes).
 */
export function stripTags(text: string): string {
  let kept = '';
  let from = 0;
  for (let open = text.indexOf('<'); open >= 0; open = text.indexOf('<', from)) {
    const close = text.indexOf('>', open + 1);
    if (close < 0) break;
    kept += text.slice(from, open);
    from = close + 1;
  }
  return kept + text.slice(from);
}

export interface DeepWorkEntry {
  appName: string;
  bundleId: string;
  category: string;
  startTime: number;
  endTime: number;
  durationMs: number;
  subApp?: string;
  isBrowser: boolean;
  isIde: boolean;
}

export function deepWorkEntries(summary: DailySummary | null): DeepWorkEntry[] {
  const entries: DeepWorkEntry[] = [];
  for (const app of summary?.apps ?? []) {
    for (const session of app.sessions ?? []) {
      if ((session.durationMs ?? 0) < DEEP_WORK_MIN_MS) continue;
      entries.push({
        appName: app.appName,
        bundleId: app.bundleId,
        category: appCategory(app),
        startTime: session.startTime,
        endTime: session.endTime,
        durationMs: session.durationMs,
        subApp: session.subApp,
        isBrowser: !!app.isBrowser,
        isIde: !!app.isIde,
      });
    }
  }
  return entries.sort((a, b) => b.durationMs - a.durationMs);
}

export interface ClassEntry {
  appName: string;
  bundleId: string;
  category: string;
  appDurationMs: number;
  subAppDurationMs: number;
  totalDurationMs: number;
  appMatchesType: boolean;
  domains: DomainSummary[];
  projects: ProjectSummary[];
}

/**
 * The applications of one class. A browser or IDE with domains or projects
 * counts only through its matching sub-applications, never its own time.
 */
export function classEntries(summary: DailySummary | null, c: ProductivityClass): ClassEntry[] {
  const entries: ClassEntry[] = [];
  for (const app of summary?.apps ?? []) {
    const appMatchesType = appClass(app) === c;
    const matches = (entry: DomainSummary | ProjectSummary) => {
      const own = asClass(entry.productivityType);
      return own ? own === c : appMatchesType;
    };
    const domains = appDomains(app).filter(matches);
    const projects = appProjects(app).filter(matches);
    const subAppDurationMs = [...domains, ...projects].reduce((total, entry) => total + entry.totalDurationMs, 0);
    const appDurationMs = appMatchesType && !isExpandable(app) ? app.activeDurationMs : 0;
    const totalDurationMs = appDurationMs + subAppDurationMs;
    if (totalDurationMs === 0) continue;
    entries.push({
      appName: app.appName,
      bundleId: app.bundleId,
      category: appCategory(app),
      appDurationMs,
      subAppDurationMs,
      totalDurationMs,
      appMatchesType,
      domains,
      projects,
    });
  }
  return entries.sort((a, b) => b.totalDurationMs - a.totalDurationMs);
}

export type GoalStage = 'beginning' | 'started' | 'halfway' | 'almost' | 'complete';

export function goalStage(percentage: number, isAchieved: boolean): GoalStage {
  if (isAchieved || percentage >= 100) return 'complete';
  if (percentage >= 75) return 'almost';
  if (percentage >= 50) return 'halfway';
  if (percentage >= 25) return 'started';
  return 'beginning';
}
