import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DateRangePicker } from './date-range-picker';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2025, 5, 20, 14, 0));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('DateRangePicker buttons', () => {
  it.each([
    ['Previous', { startDate: '2025-06-10', endDate: '2025-06-16', label: 'Last 7 days' }, { startDate: '2025-06-03', endDate: '2025-06-09' }],
    ['Next', { startDate: '2025-06-03', endDate: '2025-06-09' }, { startDate: '2025-06-10', endDate: '2025-06-16' }],
    // Seven days ending yesterday: the step would end after today.
    ['Next', { startDate: '2025-06-13', endDate: '2025-06-19' }, null],
  ])('%s on %j gives %j', (button, range, expected) => {
    const onChange = vi.fn();
    render(<DateRangePicker dateRange={range} onDateRangeChange={onChange} />);
    fireEvent.click(screen.getByTitle(button));
    if (expected) expect(onChange).toHaveBeenCalledWith(expected);
    else expect(onChange).not.toHaveBeenCalled();
  });

  it('Next is disabled while the range ends today', () => {
    render(<DateRangePicker dateRange={{ startDate: '2025-06-14', endDate: '2025-06-20', label: 'Last 7 days' }} onDateRangeChange={() => {}} />);
    expect((screen.getByTitle('Next') as HTMLButtonElement).disabled).toBe(true);
    expect(screen.getByText('Last 7 days')).toBeTruthy();
  });

  it('a preset is highlighted only while the range carries its label', () => {
    const { rerender } = render(
      <DateRangePicker dateRange={{ startDate: '2025-06-14', endDate: '2025-06-20', label: 'Last 7 days' }} onDateRangeChange={() => {}} />,
    );
    fireEvent.click(screen.getByText('Last 7 days'));
    const preset = () => screen.getAllByText('Last 7 days').find((el) => el.tagName === 'BUTTON')!;
    expect(preset().className).toContain('text-primary');

    rerender(<DateRangePicker dateRange={{ startDate: '2025-06-14', endDate: '2025-06-20' }} onDateRangeChange={() => {}} />);
    expect(screen.getByText('Jun 14 - Jun 20')).toBeTruthy();
    expect(preset().className).not.toContain('text-primary');
  });
});

describe('DateRangePicker calendar', () => {
  it('one click on a day picks that day alone, the next click the range from it; weeks start on Monday', async () => {
    const onChange = vi.fn();
    const { rerender } = render(
      <DateRangePicker dateRange={{ startDate: '2025-06-14', endDate: '2025-06-20', label: 'Last 7 days' }} onDateRangeChange={onChange} />,
    );
    fireEvent.click(screen.getByText('Last 7 days'));
    // The month's grid opens on a Monday (outside days shown).
    expect((await screen.findAllByRole('button', { name: /, 2025/ }, { timeout: 20_000 }))[0].getAttribute('aria-label')).toMatch(/^Monday, /);

    fireEvent.click(screen.getByRole('button', { name: /June 12th, 2025/ }));
    expect(onChange).toHaveBeenLastCalledWith({ startDate: '2025-06-12', endDate: '2025-06-12' });
    rerender(<DateRangePicker dateRange={{ startDate: '2025-06-12', endDate: '2025-06-12' }} onDateRangeChange={onChange} />);
    fireEvent.click(screen.getByRole('button', { name: /June 3rd, 2025/ }));
    expect(onChange).toHaveBeenLastCalledWith({ startDate: '2025-06-03', endDate: '2025-06-12' });
  });
});
