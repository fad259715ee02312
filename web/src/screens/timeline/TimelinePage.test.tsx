import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { VirtuosoMockContext } from 'react-virtuoso';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell } from '../../../tests/fake-shell';
import { appSession } from '../../../tests/records';
import { createTamrixApi } from '../../lib/api';
import { getShell } from '../../lib/shell';
import { TimelineView } from './TimelinePage';

// Three days of six hours, one session each: with the hour headings each day
// takes 12 lines of the list.
const DAYS = ['2025-06-16', '2025-06-17', '2025-06-18'];
const SESSIONS = DAYS.flatMap((date, d) =>
  [9, 10, 11, 12, 13, 14].map((hour, h) => appSession({ id: d * 10 + h, appName: `App ${date} ${hour}`, date, startTime: new Date(`${date}T${String(hour).padStart(2, '0')}:05`).getTime(), durationMs: 60_000 })),
);
const LINE = 40;

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 5, 20, 14, 0));
  // jsdom lays nothing out: the strip's scroll is recorded, not done.
  Element.prototype.scrollIntoView = vi.fn();
  const fake = createFakeShell({
    answer: (command, args) =>
      command === 'tracker_get_timeline' ? SESSIONS.filter((s) => s.date >= String(args.startDate) && s.date <= String(args.endDate)) : null,
  });
  window.__tamrixShell = fake.shell;
  window.tamrix = createTamrixApi(getShell);
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  delete (Element.prototype as Partial<Element>).scrollIntoView;
});

/** The timeline over the last seven days, in a list 200 px high of 40 px lines. */
async function showWeek() {
  const view = render(
    <VirtuosoMockContext.Provider value={{ viewportHeight: 5 * LINE, itemHeight: LINE }}>
      <TimelineView onBack={() => {}} />
    </VirtuosoMockContext.Provider>,
  );
  fireEvent.click(await screen.findByRole('button', { name: /Today/ }));
  fireEvent.click(screen.getByRole('button', { name: 'Last 7 days' }));
  await screen.findByText('App 2025-06-16 9');
  const scroller = view.container.querySelector<HTMLElement>('[data-virtuoso-scroller]')!;
  return (top: number) =>
    act(() => {
      scroller.scrollTop = top;
      fireEvent.scroll(scroller);
    });
}

const openDay = () => screen.getByRole('navigation', { name: 'Jump to' }).querySelector('[aria-expanded="true"]')?.closest<HTMLElement>('[data-date]')?.dataset.date;
// The heading stuck at the top is drawn twice: in the list and above it.
const markers = () => [...new Set(screen.queryAllByTestId('timeline-day').map((m) => m.textContent))];
const dateLine = () => screen.getByTestId('timeline-date').textContent;

describe('the timeline over several days', () => {
  it('names each day at its first hour, and the date line and the day strip follow the list', async () => {
    const scrollTo = await showWeek();
    await waitFor(() => expect(openDay()).toBe('2025-06-16'));
    expect(dateLine()).toBe('Monday, Jun 16');
    expect(markers()).toEqual(['Monday, Jun 16']);

    // The end of the first day: its last hour, then the next day's first.
    await scrollTo(10 * LINE);
    await waitFor(() => expect(markers()).toEqual(['Tuesday, Jun 17']));
    expect(openDay()).toBe('2025-06-16');

    await scrollTo(12 * LINE);
    await waitFor(() => expect(openDay()).toBe('2025-06-17'));
    expect(dateLine()).toBe('Tuesday, Jun 17');
    expect(Element.prototype.scrollIntoView).toHaveBeenLastCalledWith({ block: 'nearest' });

    await scrollTo(24 * LINE);
    await waitFor(() => expect(openDay()).toBe('2025-06-18'));
    expect(dateLine()).toBe('Wednesday, Jun 18');

    // And back up.
    await scrollTo(0);
    await waitFor(() => expect(openDay()).toBe('2025-06-16'));
  });
});
