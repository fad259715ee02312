import { cleanup, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import type { DailySummary } from '../../generated/contract';
import { HistoryView } from './HistoryPage';

afterEach(cleanup);

const day: DailySummary = {
  date: '2025-06-20',
  totalActiveDurationMs: 3_600_000,
  totalKeystrokes: 0,
  totalClicks: 0,
  totalScrolls: 0,
  apps: [],
};

describe('HistoryView key and click counts', () => {
  // A Wayland session counts nothing: its days showed "⌨ 0 🖱 0", as if nothing was typed.
  it('says they are not available where the desktop cannot count them, instead of showing 0', () => {
    render(<HistoryView historyData={[day]} inputCounted={false} onBack={() => {}} onSelectDate={() => {}} />);
    const row = screen.getByTestId('history-day');
    expect(row.textContent).toContain('Keys and clicks not available');
    expect(row.textContent).not.toMatch(/⌨|🖱/);
  });

  it('shows the counts, 0 included, where the desktop counts them', () => {
    render(<HistoryView historyData={[day]} onBack={() => {}} onSelectDate={() => {}} />);
    const row = screen.getByTestId('history-day');
    expect(row.textContent).toContain('⌨ 0');
    expect(row.textContent).not.toContain('not available');
  });
});
