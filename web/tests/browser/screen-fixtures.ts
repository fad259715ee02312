/**
 * One tracked day for the screen tests, 20 June 2025 in Europe/Berlin (the
 * page's clock is fixed there): a browser with three domains, one of them
 * hostile, an IDE with two projects, two plain applications and a hostile
 * application name. The summary, timeline and tab records agree with each
 * other, so every figure a screen shows can be checked against them.
 */
import type { ActivityEvent, AppSession, AppSummary, ContextSwitchStats, DailySummary, GoalProgress, ProductivityScore } from '../../src/generated/contract';
import { appSession, appSummary } from '../records';

export const TODAY = '2025-06-20';
export const YESTERDAY = '2025-06-19';
/** 14:30 local on the fixture day. */
export const NOW = at(14, 30);

export const HOSTILE_TITLE = '<img src=x onerror="window.__pwned=1">Inbox';
export const HOSTILE_DOMAIN = '<b>evil</b>.test';
export const HOSTILE_APP = '<script>window.__pwned=2</script>Notes';

/** An instant on the fixture day (Berlin is UTC+2 in June). */
export function at(hour: number, minute = 0, date = TODAY): number {
  return Date.parse(`${date}T${String(hour).padStart(2, '0')}:${String(minute).padStart(2, '0')}:00+02:00`);
}

const MIN = 60_000;

interface Span {
  start: number;
  minutes: number;
  subApp?: string;
  subAppCategory?: string;
}

const entry = ({ start, minutes, subApp, subAppCategory }: Span) => ({
  startTime: start,
  endTime: start + minutes * MIN,
  durationMs: minutes * MIN,
  totalDurationMs: minutes * MIN,
  idlePeriods: [],
  ...(subApp ? { subApp } : {}),
  ...(subAppCategory ? { subAppCategory } : {}),
});

// Firefox: github 09:00 40 min, youtube 10:20 20 min, the hostile domain 13:00 5 min.
const browserSpans: Span[] = [
  { start: at(9, 0), minutes: 40, subApp: 'github.com', subAppCategory: 'Development' },
  { start: at(10, 20), minutes: 20, subApp: 'youtube.com', subAppCategory: 'Entertainment' },
  { start: at(13, 0), minutes: 5, subApp: HOSTILE_DOMAIN },
];
// Code: tamrix 10:00 90 min (the deep block, goes wholly to hour 10), scratch 12:10 15 min.
const ideSpans: Span[] = [
  { start: at(10, 0), minutes: 90, subApp: 'tamrix', subAppCategory: 'Development' },
  { start: at(12, 10), minutes: 15, subApp: 'scratch' },
];
const terminalSpans: Span[] = [{ start: at(10, 45), minutes: 30 }];
const slackSpans: Span[] = [{ start: at(11, 30), minutes: 10 }];
const notesSpans: Span[] = [{ start: at(13, 30), minutes: 3 }];

function app(fields: Partial<AppSummary> & Pick<AppSummary, 'appName' | 'bundleId'>, spans: Span[]): AppSummary {
  const active = spans.reduce((sum, span) => sum + span.minutes * MIN, 0);
  return appSummary({ activeDurationMs: active, totalDurationMs: active, sessions: spans.map(entry), ...fields });
}

export const APPS: AppSummary[] = [
  app(
    {
      appName: 'Code',
      bundleId: 'com.microsoft.VSCode',
      category: 'Development',
      productivityType: 'productive',
      isIde: true,
      keystrokeCount: 4200,
      projects: [
        {
          projectName: 'tamrix',
          ideName: 'Code',
          bundleId: 'com.microsoft.VSCode',
          totalDurationMs: 90 * MIN,
          sessionCount: 1,
          projectPath: '/home/dev/tamrix',
          gitRepo: 'git@github.com:acme/tamrix.git',
          gitBranch: 'main',
          category: 'Development',
          productivityType: 'productive',
        },
        {
          projectName: 'scratch',
          ideName: 'Code',
          bundleId: 'com.microsoft.VSCode',
          totalDurationMs: 15 * MIN,
          sessionCount: 1,
          projectPath: '/home/dev/scratch',
          gitRepo: 'javascript:alert(document.domain)',
          gitBranch: 'wip',
          category: '',
          productivityType: '',
        },
      ],
    },
    ideSpans,
  ),
  app(
    {
      appName: 'Firefox',
      bundleId: 'org.mozilla.firefox',
      category: 'Browsers',
      isBrowser: true,
      clickCount: 310,
      domains: [
        {
          domain: 'github.com',
          totalDurationMs: 40 * MIN,
          visitCount: 5,
          category: 'Development',
          productivityType: 'productive',
          representativeUrl: 'https://github.com/acme/tamrix',
        },
        {
          domain: 'youtube.com',
          totalDurationMs: 20 * MIN,
          visitCount: 1,
          category: 'Entertainment',
          productivityType: 'distracting',
          representativeUrl: 'https://youtube.com/watch',
        },
        {
          domain: HOSTILE_DOMAIN,
          totalDurationMs: 5 * MIN,
          visitCount: 2,
          category: '',
          productivityType: '',
          representativeUrl: 'http://evil.test/',
        },
      ],
    },
    browserSpans,
  ),
  app({ appName: 'Terminal', bundleId: 'org.gnome.Terminal', category: 'Development', productivityType: 'productive' }, terminalSpans),
  app({ appName: 'Slack', bundleId: 'com.slack.Slack', category: 'Communication' }, slackSpans),
  app({ appName: HOSTILE_APP, bundleId: 'org.example.notes' }, notesSpans),
];

const active = APPS.reduce((sum, a) => sum + a.activeDurationMs, 0);

export const SUMMARY: DailySummary = {
  date: TODAY,
  totalActiveDurationMs: active,
  totalKeystrokes: 4200,
  totalClicks: 310,
  totalScrolls: 0,
  apps: APPS,
};

export const SCORE: ProductivityScore = {
  score: 71.6,
  label: 'good',
  productiveMs: 167 * MIN,
  neutralMs: 25 * MIN + 3 * MIN,
  distractingMs: 20 * MIN,
  totalMs: 215 * MIN,
  changeFromPrevious: 0,
  breakdown: {
    timeScore: 80,
    deepWorkScore: 66.666,
    focusScore: 50,
    inputScore: 90,
    timeContribution: 40,
    deepWorkContribution: 13.3332,
    focusContribution: 10,
    inputContribution: 9,
    finalScore: 72.3332,
    label: 'good',
  },
};

export const SWITCHES: ContextSwitchStats = {
  switchCount: 7,
  avgSessionMs: 26 * MIN,
  deepWorkBlocks: 3,
  loadLevel: 'medium',
  switchesPerHour: 1.5,
};

function session(
  id: number,
  owner: AppSummary,
  span: Span,
  sessionType: AppSession['sessionType'],
  context: Record<string, string> | null,
  counts: { keys?: number; clicks?: number } = {},
): AppSession {
  return appSession({
    id,
    appName: owner.appName,
    bundleId: owner.bundleId,
    sessionType,
    startTime: span.start,
    endTime: span.start + span.minutes * MIN,
    durationMs: span.minutes * MIN,
    date: TODAY,
    subApp: span.subApp ?? null,
    subAppContext: context ? JSON.stringify(context) : null,
    keystrokeCount: counts.keys ?? 0,
    clickCount: counts.clicks ?? 0,
    isBrowser: owner.isBrowser,
    isIde: owner.isIde,
  });
}

const [code, firefox, terminal, slack, notes] = APPS;

export const TAB_SESSIONS: AppSession[] = [
  session(11, firefox, browserSpans[0], 'browser_tab', { title: 'acme/tamrix: pull requests', url: 'https://github.com/acme/tamrix/pulls' }, { clicks: 1200 }),
  session(12, firefox, browserSpans[1], 'browser_tab', { title: HOSTILE_TITLE, url: 'https://youtube.com/watch?v=1' }),
  session(13, firefox, browserSpans[2], 'browser_tab', { title: 'evil', url: 'http://evil.test/' }),
];

export const PROJECT_SESSIONS: AppSession[] = [
  session(21, code, ideSpans[0], 'project', {
    projectPath: '/home/dev/tamrix',
    gitRepo: 'git@github.com:acme/tamrix.git',
    gitBranch: 'main',
    ideName: 'Code',
    windowTitle: 'main.cpp - tamrix - Code',
  }, { keys: 4200 }),
  session(22, code, ideSpans[1], 'project', {
    projectPath: '/home/dev/scratch',
    gitRepo: 'javascript:alert(document.domain)',
    gitBranch: 'wip',
    ideName: 'Code',
    windowTitle: 'notes.md - scratch - Code',
  }),
];

/** The timeline: browser tabs, IDE projects and plain application sessions, in start order. */
export const TIMELINE: AppSession[] = [
  ...TAB_SESSIONS,
  ...PROJECT_SESSIONS,
  session(31, terminal, terminalSpans[0], 'app', null),
  session(32, slack, slackSpans[0], 'app', null),
  session(33, notes, notesSpans[0], 'app', null),
].sort((a, b) => a.startTime - b.startTime);

export const HISTORY: DailySummary[] = [
  SUMMARY,
  {
    date: YESTERDAY,
    totalActiveDurationMs: 95 * MIN,
    totalKeystrokes: 12345,
    totalClicks: 678,
    totalScrolls: 0,
    apps: [app({ appName: 'Terminal', bundleId: 'org.gnome.Terminal', category: 'Development' }, [{ start: at(9, 0, YESTERDAY), minutes: 95 }])],
  },
];

export const GOALS: GoalProgress[] = [
  {
    goal: {
      id: 4,
      name: 'Deep work',
      type: 'minimum',
      targetType: 'category',
      targetValue: 'Development',
      targetDisplayName: 'Development',
      limitMs: 120 * MIN,
      period: 'daily',
      enabled: true,
      notifyAt: [80, 100],
      allowExtensions: true,
      activeDays: [1, 2, 3, 4, 5, 6, 7],
      createdAt: 0,
      updatedAt: 0,
    },
    currentMs: 175 * MIN,
    percentage: 145.8,
    isExceeded: false,
    isAchieved: true,
    remainingMs: 0,
  },
];

export const EVENTS: ActivityEvent[] = [
  {
    id: 501,
    type: 'keystroke',
    appName: 'Code',
    bundleId: 'com.microsoft.VSCode',
    timestamp: at(10, 5),
    date: TODAY,
    count: 42,
    metadata: '{"count":42}',
    subApp: 'tamrix',
    subAppContext: JSON.stringify({ fileName: 'main.cpp', windowTitle: 'main.cpp - tamrix - Code' }),
    sessionId: 21,
  },
];

/** Command answers of a day with data. */
export const DAY_FIXTURES: Record<string, unknown> = {
  tracker_get_today_summary: SUMMARY,
  tracker_get_daily_summary: HISTORY[1],
  tracker_get_range_summary: SUMMARY,
  tracker_get_productivity_score: SCORE,
  tracker_get_context_switch_stats: SWITCHES,
  tracker_get_timeline: TIMELINE,
  tracker_get_history: HISTORY,
  tracker_get_app_events: EVENTS,
  browser_get_today_tabs: TAB_SESSIONS,
  browser_get_tabs_for_domain: TAB_SESSIONS.filter((s) => s.subApp === 'github.com'),
  project_get_sessions: {
    __byArg: 'projectName',
    answers: Object.fromEntries(['tamrix', 'scratch'].map((name) => [name, PROJECT_SESSIONS.filter((s) => s.subApp === name)])),
  },
  category_get_all: [],
  goals_get_all_progress: GOALS,
  goals_get_all_progress_for_dates: GOALS,
};

export const FIREFOX = { type: 'app', value: 'org.mozilla.firefox', displayName: 'Firefox' };

/** A pomodoro's state as the core reports it: running, 25 minutes to go, Firefox allowed. */
export function pomodoroState(overrides: Record<string, unknown> = {}, config: Record<string, unknown> = {}) {
  return {
    status: 'running',
    config: {
      durationSeconds: 1500,
      breakSeconds: 300,
      longBreakSeconds: 900,
      sessionsBeforeLongBreak: 4,
      allowedTargets: [FIREFOX],
      blockOverlayEnabled: true,
      ...config,
    },
    remainingSeconds: 1500,
    completedSessions: 0,
    currentSessionNumber: 1,
    isLongBreak: false,
    totalFocusSecondsSpent: 0,
    totalBreakSecondsSpent: 0,
    ...overrides,
  };
}
