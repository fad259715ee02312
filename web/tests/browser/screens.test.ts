/**
 * The daily screens (dashboard, application detail, timeline, history) of the
 * built page in Chromium, over the stand-in shell answering one fixture day.
 * Each test opens its own browser context, so each can answer differently.
 */
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import {
  DAY_FIXTURES,
  HOSTILE_APP,
  HOSTILE_DOMAIN,
  HOSTILE_TITLE,
  NOW,
  PROJECT_SESSIONS,
  SUMMARY,
  TAB_SESSIONS,
  TODAY,
  YESTERDAY,
} from './screen-fixtures';
import { pagePerTest } from './chromium';
import type { StandInWindow } from './stand-in-shell';

let page: Page;
let pageErrors: string[] = [];
const openPage = pagePerTest(NOW);

/** Opens the page at `hash` with the day's answers, and `overrides` on top. */
async function open(hash: string, overrides: Record<string, unknown> = {}, colorScheme: 'light' | 'dark' = 'light') {
  pageErrors = [];
  page = await openPage(hash, { ...DAY_FIXTURES, ...overrides }, {
    colorScheme,
    watch: (p) => p.on('pageerror', (error) => pageErrors.push(String(error))),
  });
}

/** The detail screen shows the summary the dashboard loaded: enter through it, as a user does. */
async function openDetail(hash: string, overrides: Record<string, unknown> = {}) {
  await open('#/', overrides);
  await page.waitForSelector('[data-testid="app-row"]');
  await page.evaluate((target) => {
    window.location.hash = target;
  }, hash);
  await page.waitForSelector('[data-screen="AppDetailPage"]');
}

const calls = () => page.evaluate(() => (window as unknown as StandInWindow).__shellCalls);
const texts = (selector: string) => page.locator(selector).allInnerTexts();

/**
 * The stacked segments of one bar of the one-day chart, bottom first:
 * [fill, height]. Recharts draws no rectangle for an empty value, so a bar is
 * found by its place on the axis (ticks stand under bars 0, 3, 6 ...).
 */
async function barStack(bar: number): Promise<Array<[string, number]>> {
  return page.evaluate((index) => {
    const ticks = [...document.querySelectorAll('[data-testid="activity-chart"] .recharts-cartesian-axis-tick-value')];
    const centre = (el: Element) => {
      const box = el.getBoundingClientRect();
      return box.left + box.width / 2;
    };
    const band = (centre(ticks[1]) - centre(ticks[0])) / 3;
    const x = centre(ticks[0]) + index * band;
    const paths = [...document.querySelectorAll('[data-testid="activity-chart"] .recharts-bar-rectangle path')];
    return paths
      .map((path) => ({ fill: path.getAttribute('fill') ?? '', box: path.getBoundingClientRect() }))
      .filter(({ box }) => box.height > 0 && Math.abs(box.left + box.width / 2 - x) < band / 2)
      .sort((a, b) => b.box.bottom - a.box.bottom)
      .map(({ fill, box }) => [fill, Math.round(box.height)] as [string, number]);
  }, bar);
}

describe('dashboard', () => {
  it('stacks each session wholly into the bar of its start hour, categories bottom-up in picker order', async () => {
    await open('#/');
    await page.waitForSelector('.recharts-bar-rectangle path');
    const hex = { Development: '#3b82f6', Communication: '#a855f7', Entertainment: '#f97316', Other: '#94a3b8' };
    // [bar, categories bottom first, minutes each]
    const cases: Array<[number, string[], number[]]> = [
      [9, ['Development'], [40]],
      // tamrix 10:00 for 90 min, Terminal 10:45, youtube 10:20: nothing spills into hour 11.
      [10, ['Development', 'Entertainment'], [120, 20]],
      [11, ['Communication'], [10]],
      [12, ['Development'], [15]],
      // The hostile domain has no category of its own: the browser's, Browsers; Notes none: Other.
      [13, ['#6366f1', 'Other'], [5, 3]],
      [14, [], []],
    ];
    const tallest = (await barStack(10)).reduce((sum, [, h]) => sum + h, 0);
    for (const [bar, categories, minutes] of cases) {
      const stack = await barStack(bar);
      expect(stack.map(([fill]) => fill), `bar ${bar}`).toEqual(
        categories.map((c) => (c.startsWith('#') ? c : hex[c as keyof typeof hex])),
      );
      // Heights follow the minutes (bar 10 holds 140 of them).
      stack.forEach(([, height], i) => expect(Math.abs(height - (tallest * minutes[i]) / 140), `bar ${bar}`).toBeLessThan(2));
    }
    expect(await page.locator('[data-testid="activity-chart"] .recharts-cartesian-axis-tick-value').allTextContents()).toEqual(['00', '03', '06', '09', '12', '15', '18', '21']);
    expect(await page.getByText('Today Activity').count()).toBe(1);
  });

  it('hides a category from the chart when its pill is clicked and keeps the pill', async () => {
    await open('#/');
    await page.waitForSelector('.recharts-bar-rectangle path');
    expect(await texts('[data-testid="category-pill"]')).toEqual(['Development', 'Entertainment', 'Communication', 'Browsers']);
    await page.getByRole('button', { name: 'Entertainment' }).click();
    await expect.poll(async () => (await barStack(10)).map(([fill]) => fill)).toEqual(['#3b82f6']);
    await expect.poll(() => page.getByRole('button', { name: 'Entertainment' }).getAttribute('class')).toContain('line-through');
    await page.getByRole('button', { name: 'Entertainment' }).click();
    await expect.poll(async () => (await barStack(10)).length).toBe(2);
  });

  it('shows the totals, the class shares that add up to 100 and the switch statistics', async () => {
    await open('#/');
    await page.waitForSelector('[data-testid="score-block"]');
    expect(await page.getByTestId('total-active').innerText()).toBe('3h 33m');
    expect(await page.getByTestId('score').innerText()).toBe('72');
    // 167 / 28 / 20 of 215 minutes: 77.7, 13.0, 9.3 → 78 + 13 + 9.
    expect(await texts('[data-testid^="share-"]')).toEqual(['78%\nProductive', '13%\nNeutral', '9%\nDistracting']);
    expect(await page.getByTestId('score-change').innerText()).toBe('0');
    expect(await page.getByTestId('switch-count').innerText()).toBe('7');
    expect(await page.getByText('3 deep blocks').count()).toBe(1);
  });

  it('lists applications longest first, shows sub-application time and expands browsers and IDEs', async () => {
    await open('#/');
    await page.waitForSelector('[data-testid="app-row"]');
    expect(await texts('[data-testid="app-name"]')).toEqual(['Code', 'Firefox', 'Terminal', 'Slack', HOSTILE_APP]);
    expect(await texts('[data-testid="app-duration"]')).toEqual(['1h 45m', '1h 5m', '30m', '10m', '3m']);
    const firefox = page.locator('[data-bundle-id="org.mozilla.firefox"]');
    const terminal = page.locator('[data-bundle-id="org.gnome.Terminal"]');
    expect(await terminal.getByTestId('expand').count()).toBe(0);

    await firefox.getByTestId('expand').click();
    expect(await firefox.getByTestId('sub-app-row').allInnerTexts()).toEqual([
      'github.com\nDevelopment\n40m',
      'youtube.com\nEntertainment\n20m',
      `${HOSTILE_DOMAIN}\n5m`,
    ]);
    // Expansion lives in the provider: it survives leaving and coming back.
    await firefox.getByTestId('sub-app-row').first().click();
    await page.waitForFunction(() => window.location.hash === '#/app/Firefox?domain=github.com');
    await page.goBack();
    await page.waitForSelector('[data-testid="sub-app-row"]');
    expect(await firefox.getByTestId('sub-app-row').count()).toBe(3);
    await firefox.getByTestId('expand').click();
    expect(await firefox.getByTestId('sub-app-row').count()).toBe(0);
  });

  it('ranks projects and domains together and links only web remotes', async () => {
    await open('#/');
    await page.waitForSelector('[data-testid="usage-row"]');
    expect((await texts('[data-testid="usage-row"]')).map((t) => t.split('\n')[1])).toEqual([
      'tamrix',
      'github.com',
      'youtube.com',
      'scratch',
      'evil.test',
    ]);
    const rows = page.getByTestId('usage-row');
    await rows.nth(0).hover();
    const link = page.getByRole('tooltip').locator('a');
    expect(await link.getAttribute('href')).toBe('https://github.com/acme/tamrix');
    expect(await link.innerText()).toBe('git@github.com:acme/tamrix.git');

    await rows.nth(3).hover();
    await expect.poll(() => page.getByRole('tooltip').innerText()).toContain('scratch');
    expect(await page.getByRole('tooltip').locator('a').count()).toBe(0);
    expect(await page.getByRole('tooltip').getByTestId('repo-text').innerText()).toBe('javascript:alert(document.domain)');

    await rows.nth(4).hover();
    await expect.poll(() => page.getByRole('tooltip').locator('a').getAttribute('href')).toBe('http://evil.test');
  });

  it('shows hostile names as text and runs none of them', async () => {
    await open('#/');
    await page.waitForSelector('[data-testid="app-row"]');
    await page.locator('[data-bundle-id="org.mozilla.firefox"]').getByTestId('expand').click();
    expect(await page.getByText(HOSTILE_APP, { exact: true }).count()).toBe(1);
    expect(await page.getByText(HOSTILE_DOMAIN, { exact: true }).count()).toBe(1);
    expect(await page.locator('#root script, #root b, #root img[src="x"]').count()).toBe(0);
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
    expect(pageErrors).toEqual([]);
  });

  it('opens the deep-work sessions and from them the filtered detail', async () => {
    await open('#/');
    await page.getByText('3 deep blocks').click();
    // The dialog's code comes at its first opening.
    await page.getByTestId('deep-work-row').first().waitFor();
    expect(await page.getByTestId('deep-work-row').count()).toBe(5);
    expect(await page.getByTestId('deep-work-row').first().innerText()).toContain('1h 30m');
    await page.getByTestId('deep-work-row').first().click();
    await page.waitForFunction(() => window.location.hash === '#/app/Code?project=tamrix');
  });
});

describe('application detail', () => {
  it.each([
    // [address, commands it must send, sessions listed]
    ['#/app/Firefox', [['browser_get_today_tabs', { bundleId: 'org.mozilla.firefox', limit: 200 }]], TAB_SESSIONS.length],
    [
      '#/app/Firefox?domain=github.com',
      [['browser_get_tabs_for_domain', { domain: 'github.com', date: TODAY, limit: 100, bundleId: 'org.mozilla.firefox' }]],
      1,
    ],
    [
      '#/app/Code',
      [
        // Each for today: without a date the core lists the project's sessions of every day.
        ['project_get_sessions', { projectName: 'tamrix', bundleId: 'com.microsoft.VSCode', date: TODAY, limit: 50 }],
        ['project_get_sessions', { projectName: 'scratch', bundleId: 'com.microsoft.VSCode', date: TODAY, limit: 50 }],
      ],
      PROJECT_SESSIONS.length,
    ],
    [
      '#/app/Code?project=tamrix',
      [['project_get_sessions', { projectName: 'tamrix', bundleId: 'com.microsoft.VSCode', date: TODAY, limit: 100 }]],
      1,
    ],
    ['#/app/Terminal', [], 1],
  ] as const)('%s loads its lists and shows its sessions', async (hash, expected, listed) => {
    await openDetail(hash);
    await expect.poll(() => page.getByTestId('session-row').count()).toBe(listed);
    const sent = (await calls()).filter((c) => c.command.startsWith('browser_') || c.command.startsWith('project_'));
    expect(sent.map((c) => [c.command, c.args])).toEqual(expected);
    expect(await page.getByTestId('detail-line').innerText()).toMatch(new RegExp(`• ${listed} sessions?$`));
  });

  it('filters by domain through the drop-down, with the domain panel', async () => {
    await openDetail('#/app/Firefox');
    await expect.poll(() => page.getByTestId('session-row').count()).toBe(3);
    expect(await page.getByTestId('detail-line').innerText()).toBe('1h 5m active • 3 sessions');
    await page.getByRole('button', { name: 'All domains' }).click();
    await page.getByRole('option', { name: 'github.com' }).click();
    await expect.poll(() => page.getByTestId('session-row').count()).toBe(1);
    const panel = page.getByTestId('domain-panel');
    expect(await panel.innerText()).toContain('1 session • 40m total');
    expect(await panel.locator('a').getAttribute('href')).toBe('https://github.com');
    // The hostile tab title is shown as text in the unfiltered list.
    await page.getByRole('button', { name: 'github.com' }).click();
    await page.getByRole('option', { name: 'All domains' }).click();
    await expect.poll(() => page.getByTitle(`Page title: ${HOSTILE_TITLE}`).count()).toBe(1);
    expect(await page.evaluate(() => (window as unknown as { __pwned?: number }).__pwned)).toBeUndefined();
  });

  it('shows the project panel and the session events, and a remote that is no web address as text', async () => {
    await openDetail('#/app/Code?project=tamrix');
    const panel = page.getByTestId('project-panel');
    await panel.waitFor();
    expect(await panel.locator('a').getAttribute('href')).toBe('https://github.com/acme/tamrix');
    // The first row starts expanded and holds its event, matched by session id.
    expect(await page.getByTestId('event-line').first().innerText()).toContain('Keystroke ×42');

    await page.getByRole('button', { name: 'tamrix', exact: true }).click();
    await page.getByRole('option', { name: 'All projects' }).click();
    await expect.poll(() => page.getByTestId('session-row').count()).toBe(2);
    const scratch = page.getByTestId('session-row').first();
    expect(await scratch.getByTestId('repo-text').innerText()).toBe('javascript:alert(document.domain)');
    expect(await scratch.locator('a').count()).toBe(0);
  });

  it('saves the category and reloads the summary', async () => {
    await openDetail('#/app/Slack');
    await page.getByTestId('detail-category').click();
    await page.getByRole('button', { name: 'Productivity', exact: true }).first().click();
    await page.getByRole('button', { name: 'Save' }).click();
    await expect.poll(async () => (await calls()).some((c) => c.command === 'category_set')).toBe(true);
    const set = (await calls()).find((c) => c.command === 'category_set')!;
    // Slack has no class of its own: the editor starts from its category's, neutral.
    expect(set.args).toEqual({ bundleId: 'com.slack.Slack', appName: 'Slack', category: 'Productivity', productivityType: 'neutral' });
    await expect.poll(async () => (await calls()).filter((c) => c.command === 'tracker_get_today_summary').length).toBe(2);
  });
});

describe('timeline', () => {
  it('groups sessions under local hours and says which hour is now', async () => {
    await open('#/timeline');
    await page.waitForSelector('[data-testid="timeline-heading"]');
    expect(await texts('[data-testid="timeline-heading"]')).toEqual(['9:00 AM', '10:00 AM', '11:00 AM', '12:00 PM', '1:00 PM']);
    const lines = await texts('[data-testid="timeline-session"]');
    expect(lines[0]).toContain('Firefox');
    expect(lines[0]).toContain('· 1,200 clicks');
    expect(lines[0]).toContain('github.com\nacme/tamrix: pull requests');
    expect(lines.find((l) => l.includes('Code'))).toContain('tamrix\nmain.cpp - tamrix - Code');
    expect(await page.getByTestId('timeline-date').innerText()).toBe('Today');
    // The strip: one button per hour with sessions.
    expect(await page.getByRole('navigation', { name: 'Jump to' }).innerText()).toBe('Now\n9AM\n10AM\n11AM\n12PM\n1PM');
  });

  it.each([
    ['a failed fetch shows its reason and retries', { __sequence: [{ __reject: 'Failed to get connection from pool' }, DAY_FIXTURES.tracker_get_timeline] }],
  ])('%s', async (_name, answer) => {
    await open('#/timeline', { tracker_get_timeline: answer });
    await page.getByRole('alert').waitFor();
    expect(await page.getByTestId('timeline-error').innerText()).toBe('Failed to get connection from pool');
    expect(await page.getByText('Loading timeline...').count()).toBe(0);
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.waitForSelector('[data-testid="timeline-heading"]');
    expect(await page.getByRole('alert').count()).toBe(0);
  });

  it('shows "No activity recorded" for an empty range', async () => {
    await open('#/timeline', { tracker_get_timeline: [] });
    await page.getByText('No activity recorded').waitFor();
  });
});

describe('lists answered as null (a failed report query) show as empty', () => {
  it('on the dashboard, the detail and the history', async () => {
    await openDetail('#/app/Firefox', { goals_get_all_progress: null, browser_get_today_tabs: null, tracker_get_app_events: null, tracker_get_history: null });
    // No tab sessions: the browser's own sessions from the summary.
    await expect.poll(() => page.getByTestId('session-row').count()).toBe(3);
    await page.evaluate(() => {
      window.location.hash = '#/history';
    });
    await page.getByText('No history data yet').waitFor();
    expect(pageErrors).toEqual([]);
  });
});

describe('history', () => {
  it('lists the days and opens the dashboard of the chosen one', async () => {
    await open('#/history');
    await page.waitForSelector('[data-testid="history-day"]');
    expect(await texts('[data-testid="history-day"]')).toEqual([
      `Today\n3h 33m\n${SUMMARY.apps.length} apps\n⌨ 4,200\n🖱 310`,
      'Yesterday\n1h 35m\n1 apps\n⌨ 12,345\n🖱 678',
    ]);
    const before = (await calls()).length;
    await page.getByTestId('history-day').nth(1).click();
    await page.waitForFunction(() => window.location.hash === '#/');
    await page.getByText('Yesterday Activity').waitFor();
    await expect.poll(() => page.locator('[data-testid="app-row"]').count()).toBe(SUMMARY.apps.length);
    // The pick asks for each record once, the rows' icons with them; the
    // dashboard it opens shows those records without asking again.
    const sent = (await calls()).slice(before).map((c) => `${c.command} ${JSON.stringify(c.args ?? {})}`);
    const day = JSON.stringify({ startDate: YESTERDAY, endDate: YESTERDAY });
    const icons = sent.filter((c) => c.startsWith('app_get_icon '));
    expect(sent.filter((c) => !c.startsWith('app_get_icon ')).sort()).toEqual(
      ['goals_get_all_progress_for_dates', 'tracker_get_context_switch_stats', 'tracker_get_productivity_score', 'tracker_get_range_summary'].map(
        (command) => `${command} ${day}`,
      ),
    );
    expect(icons.sort()).toEqual([...new Set(SUMMARY.apps.map((app) => `app_get_icon ${JSON.stringify({ bundleId: app.bundleId })}`))].sort());
  });
});
