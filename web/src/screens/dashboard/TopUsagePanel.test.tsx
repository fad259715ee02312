import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { appSummary } from '../../../tests/records';
import type { DailySummary, DomainSummary } from '../../generated/contract';
import { topDomains } from './dashboard-data';
import { TopUsagePanel } from './TopUsagePanel';

afterEach(cleanup);

const MIN = 60_000;

const domain = (name: string, minutes: number): DomainSummary => ({
  domain: name,
  totalDurationMs: minutes * MIN,
  visitCount: 1,
  category: '',
  productivityType: '',
  representativeUrl: '',
});

const summary = (chrome: DomainSummary[], firefox: DomainSummary[]): DailySummary => ({
  date: '2025-06-20',
  totalActiveDurationMs: 0,
  totalKeystrokes: 0,
  totalClicks: 0,
  totalScrolls: 0,
  apps: [
    appSummary({ appName: 'Google Chrome', bundleId: 'com.google.Chrome', isBrowser: true, domains: chrome }),
    appSummary({ appName: 'Firefox', bundleId: 'org.mozilla.firefox', isBrowser: true, domains: firefox }),
  ],
});

const ranges: Record<string, { summary: DailySummary; rows: string[] }> = {
  today: {
    summary: summary([domain('github.com', 10), domain('news.example', 5)], [domain('github.com', 11)]),
    rows: ['1 github.com 1 visit in Firefox 11m', '2 github.com 1 visit in Google Chrome 10m', '3 news.example 1 visit 5m'],
  },
  last7: {
    summary: summary([domain('c.example', 10)], [domain('github.com', 40)]),
    rows: ['1 github.com 1 visit 40m', '2 c.example 1 visit 10m'],
  },
  last30: {
    summary: summary([domain('github.com', 100), domain('a.example', 30), domain('youtube.com', 15)], [domain('github.com', 60), domain('b.example', 20)]),
    rows: [
      '1 github.com 1 visit in Google Chrome 1h 40m',
      '2 github.com 1 visit in Firefox 1h',
      '3 a.example 1 visit 30m',
      '4 b.example 1 visit 20m',
      '5 youtube.com 1 visit 15m',
    ],
  },
};

function panel(name: keyof typeof ranges) {
  return (
    <TopUsagePanel
      topProjects={[]}
      topDomains={topDomains(ranges[name].summary)}
      goals={[]}
      activeTab="usage"
      onTabChange={() => {}}
      onProjectHover={() => {}}
      onProjectLeave={() => {}}
      onDomainHover={() => {}}
      onDomainLeave={() => {}}
    />
  );
}

/** Each row's texts, one space between them. */
function shownRows() {
  return screen.getAllByTestId('usage-row').map((row) => {
    const texts: string[] = [];
    const walker = document.createTreeWalker(row, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
      const text = node.textContent?.trim();
      if (text) texts.push(text);
    }
    return texts.join(' ');
  });
}

describe('Top Usage across range changes', () => {
  // A domain in two browsers gave two rows one key: React kept rows of the
  // ranges before (13 rows numbered 1, 2, 2, 2, 3 … after five changes).
  it('lists exactly the range shown, one row per browser and domain, naming the browser of a shared domain', () => {
    const errors = vi.spyOn(console, 'error');
    const { rerender } = render(panel('today'));
    expect(shownRows()).toEqual(ranges.today.rows);
    for (const name of ['last30', 'today', 'last7', 'last30'] as const) {
      rerender(panel(name));
      expect(shownRows(), name).toEqual(ranges[name].rows);
    }
    // Which rows React keeps under a shared key depends on its version: the key itself is the fault.
    expect(errors.mock.calls.filter((call) => String(call[0]).includes('same key'))).toEqual([]);
  });
});
