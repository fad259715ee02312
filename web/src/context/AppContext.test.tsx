import { act, cleanup, render, screen } from '@testing-library/react';
import { HashRouter, Route, Routes } from 'react-router';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createFakeShell, flush } from '../../tests/fake-shell';
import { settings } from '../../tests/records';
import { createTamrixApi } from '../lib/api';
import { getTodayString } from '../lib/format';
import { getShell, type ShellArgs } from '../lib/shell';
import { AppProvider, useAppContext, type AppContextValue } from './AppContext';

interface Held {
  command: string;
  args: ShellArgs;
  resolve: (value: unknown) => void;
  reject: (error: unknown) => void;
}

/** A shell whose answers to `holdCommands` wait until the test releases them. */
function setUpShell(holdCommands: string[] = [], answers: Record<string, unknown> = {}) {
  const held: Held[] = [];
  const fake = createFakeShell({
    answer: (command, args) => {
      if (holdCommands.includes(command)) {
        return new Promise((resolve, reject) => held.push({ command, args, resolve, reject }));
      }
      if (command in answers) {
        const answer = answers[command];
        if (answer instanceof Error) throw answer.message;
        return answer;
      }
      if (command === 'settings_get_all') return settings();
      return command === 'goals_get_all_progress' ? [] : null;
    },
  });
  window.__tamrixShell = fake.shell;
  window.tamrix = createTamrixApi(getShell);
  const take = (command: string, match: (args: ShellArgs) => boolean = () => true) => {
    const index = held.findIndex((h) => h.command === command && match(h.args));
    if (index < 0) throw new Error(`no held ${command}`);
    return held.splice(index, 1)[0];
  };
  const commands = () => fake.calls.map((c) => c.command);
  return { fake, held, take, commands };
}

/** Runs `step` inside act and lets what it released settle. */
async function settle(step: () => void) {
  await act(async () => {
    step();
    await flush();
  });
}

let ctx: AppContextValue;
function Probe() {
  ctx = useAppContext();
  return <div data-testid="routes">routes</div>;
}

async function mount(path = '/') {
  window.location.hash = `#${path}`;
  render(
    <HashRouter>
      <AppProvider>
        <Routes>
          <Route path="*" element={<Probe />} />
        </Routes>
      </AppProvider>
    </HashRouter>,
  );
  await act(flush);
}

const summary = (date: string) => ({ date, totalActiveDurationMs: 1, totalKeystrokes: 0, totalClicks: 0, totalScrolls: 0, apps: [] });
const score = (value: number) => ({ score: value, label: 'good' });
const progress = (id: number) => [{ goal: { id }, currentMs: id }];
/** The commands of one load of the shown records, after the one that answers the summary. */
const recordsLoad = (summaryCommand: string) => [summaryCommand, 'tracker_get_productivity_score', 'tracker_get_context_switch_stats'];

beforeEach(() => {
  window.location.hash = '';
  vi.spyOn(console, 'error').mockImplementation(() => {});
});

afterEach(() => {
  cleanup();
  delete window.__tamrixShell;
});

describe('AppProvider: the load started last wins', () => {
  it('keeps the second range even when the first answers after it', async () => {
    const { take } = setUpShell([...recordsLoad('tracker_get_range_summary'), 'goals_get_all_progress_for_dates']);
    await mount();

    act(() => ctx.setDateRange({ startDate: '2025-01-01', endDate: '2025-01-07' }));
    act(() => ctx.setDateRange({ startDate: '2025-01-08', endDate: '2025-01-14' }));
    expect(ctx.isLoading).toBe(true);

    // The range starting on `startDate` answers with these figures.
    const answerRange = (startDate: string, points: number, switchCount: number, goalId: number) =>
      settle(() => {
        const ofRange = (args: ShellArgs) => args.startDate === startDate;
        take('tracker_get_range_summary', ofRange).resolve(summary(startDate));
        take('tracker_get_productivity_score', ofRange).resolve(score(points));
        take('tracker_get_context_switch_stats', ofRange).resolve({ switchCount });
        take('goals_get_all_progress_for_dates', ofRange).resolve(progress(goalId));
      });
    await answerRange('2025-01-08', 80, 2, 2);
    expect(ctx.todaySummary?.date).toBe('2025-01-08');
    expect(ctx.isLoading).toBe(true); // the first range is still running

    await answerRange('2025-01-01', 10, 99, 1);
    expect(ctx.todaySummary?.date).toBe('2025-01-08');
    expect(ctx.productivityScore?.score).toBe(80);
    expect(ctx.contextSwitchStats?.switchCount).toBe(2);
    expect(ctx.goalsProgress).toEqual(progress(2));
    expect(ctx.dateRange.startDate).toBe('2025-01-08');
    expect(ctx.selectedDate).toBe('2025-01-14');
    expect(ctx.isLoading).toBe(false);
  });

  it('on app:activated, a shown day keeps the goal progress of its own dates', async () => {
    const { fake, take, commands } = setUpShell(['goals_get_all_progress_for_dates', 'goals_get_all_progress'], {
      tracker_get_daily_summary: summary('2025-01-06'),
    });
    await mount();
    await settle(() => take('goals_get_all_progress').resolve([])); // the start load
    act(() => ctx.setDateRange({ startDate: '2025-01-06', endDate: '2025-01-06' }));
    await settle(() => take('goals_get_all_progress_for_dates').resolve(progress(6)));
    fake.calls.length = 0;

    await settle(() => fake.emit('app:activated'));
    // A single other day reloads through the day commands, and only them.
    expect(commands()).toEqual([...recordsLoad('tracker_get_daily_summary'), 'goals_get_all_progress_for_dates']);
    await settle(() => take('goals_get_all_progress_for_dates').resolve(progress(7)));
    expect(ctx.goalsProgress).toEqual(progress(7));
    expect(ctx.todaySummary?.date).toBe('2025-01-06');
  });

  it('today\'s goal progress is each goal\'s current period, whether entered, picked or reloaded', async () => {
    // Before, picking Today after a range asked for today alone, and a weekly
    // goal met over its week read as missed until the screen was entered again.
    const { fake, commands } = setUpShell();
    await mount();
    const today = getTodayString();
    const goalCommands = () => commands().filter((c) => c.startsWith('goals_'));
    expect(goalCommands()).toEqual(['goals_get_all_progress']);

    fake.calls.length = 0;
    await settle(() => ctx.setDateRange({ startDate: '2025-01-01', endDate: '2025-01-30', label: 'Last 30 days' }));
    await settle(() => fake.emit('app:activated'));
    expect(goalCommands()).toEqual(['goals_get_all_progress_for_dates', 'goals_get_all_progress_for_dates']);

    fake.calls.length = 0;
    await settle(() => ctx.setDateRange({ startDate: today, endDate: today, label: 'Today' }));
    // The preset loads the summary through the range commands, the goals as on entry.
    expect(commands()).toContain('tracker_get_range_summary');
    expect(commands()).not.toContain('tracker_get_today_summary');
    expect(goalCommands()).toEqual(['goals_get_all_progress']);

    fake.calls.length = 0;
    await settle(() => fake.emit('app:activated'));
    expect(commands()).toEqual([...recordsLoad('tracker_get_today_summary'), 'goals_get_all_progress']);
  });

  it('a pick answers once its records are stored; a reload answering the same records keeps the stored ones', async () => {
    const { fake, take, commands } = setUpShell(['tracker_get_range_summary', 'goals_get_all_progress_for_dates', 'tracker_get_daily_summary'], {
      tracker_get_productivity_score: score(80),
    });
    await mount();
    let picked = false;
    act(() => void ctx.pickDateRange({ startDate: '2025-01-06', endDate: '2025-01-06' }).then(() => (picked = true)));
    await settle(() => take('tracker_get_range_summary').resolve(summary('2025-01-06')));
    expect(picked).toBe(false); // its goal progress is still out
    await settle(() => take('goals_get_all_progress_for_dates').resolve(progress(6)));
    expect(picked).toBe(true);
    const shown = ctx.todaySummary;
    const shownScore = ctx.productivityScore;
    expect(shown?.date).toBe('2025-01-06');

    fake.calls.length = 0;
    act(() => void ctx.loadDateSummary('2025-01-06'));
    await settle(() => {
      take('tracker_get_daily_summary').resolve(summary('2025-01-06'));
      take('goals_get_all_progress_for_dates').resolve(progress(6));
    });
    expect(commands()).toContain('tracker_get_daily_summary');
    expect(ctx.todaySummary).toBe(shown);
    expect(ctx.productivityScore).toBe(shownScore);

    // Different records replace them.
    act(() => void ctx.loadDateSummary('2025-01-06'));
    await settle(() => {
      take('tracker_get_daily_summary').resolve({ ...summary('2025-01-06'), totalActiveDurationMs: 2 });
      take('goals_get_all_progress_for_dates').resolve(progress(6));
    });
    expect(ctx.todaySummary?.totalActiveDurationMs).toBe(2);
  });

  it('stores none of today\'s answers when one of them fails', async () => {
    setUpShell([], {
      tracker_get_today_summary: summary('today'),
      tracker_get_context_switch_stats: new Error('Failed to get connection from pool'),
    });
    await mount();
    await act(() => ctx.loadTodaySummary());
    expect(ctx.todaySummary).toBeNull();
    expect(ctx.productivityScore).toBeNull();
    expect(ctx.isLoading).toBe(false);
    expect(console.error).toHaveBeenCalledWith('Failed to load today summary:', 'Failed to get connection from pool');
  });
});

describe('AppProvider start and events', () => {
  it('shows the loading screen until the settings answer, then the routes with them', async () => {
    const { take } = setUpShell(['settings_get_all']);
    await mount();
    expect(screen.queryByTestId('routes')).toBeNull();
    expect(screen.getByText('Loading...')).toBeTruthy();
    await settle(() => take('settings_get_all').resolve(settings({ onboardingCompleted: true })));
    expect(screen.getByTestId('routes')).toBeTruthy();
    expect(ctx.settings.onboardingCompleted).toBe(true);
  });

  it('a failed settings load still shows the routes, with the defaults', async () => {
    setUpShell([], { settings_get_all: new Error('boom') });
    await mount();
    expect(screen.getByTestId('routes')).toBeTruthy();
    expect(ctx.settings).toEqual(settings());
    expect(console.error).toHaveBeenCalledWith('Failed to load settings:', 'boom');
  });

  it('a failed setting write keeps the old value', async () => {
    const { fake } = setUpShell([], { settings_set: new Error('Failed to set setting') });
    await mount();
    await act(() => ctx.updateSetting('idleTimeoutMs', 60000));
    expect(ctx.settings.idleTimeoutMs).toBe(300000);
    expect(fake.calls.at(-1)).toEqual({ command: 'settings_set', args: { key: 'idleTimeoutMs', value: 60000 } });
  });

  it.each([
    ['action:openSettings', null, '#/settings'],
    ['action:openExport', null, '#/export'],
    ['action:openAbout', null, '#/onboarding'],
    ['action:checkUpdates', null, '#/updates'],
    ['navigate:pomodoro', null, '#/pomodoro'],
    ['navigate:goal-detail', 12, '#/screen-time/12'],
  ])('%s navigates the main window', async (event, payload, hash) => {
    const { fake } = setUpShell();
    await mount('/');
    await settle(() => fake.emit(event, payload));
    expect(window.location.hash).toBe(hash);
  });

  it('registers the navigation listeners once, not again after each navigation', async () => {
    const { fake } = setUpShell();
    const listen = vi.spyOn(fake.shell, 'listen');
    await mount('/');
    const registrations = () => listen.mock.calls.filter(([event]) => event === 'action:openExport').length;
    expect(registrations()).toBe(1);
    for (const event of ['action:openSettings', 'navigate:pomodoro']) {
      await settle(() => fake.emit(event));
    }
    expect(window.location.hash).toBe('#/pomodoro');
    expect(registrations()).toBe(1);
    expect(fake.listenerCount('action:openExport')).toBe(1);
  });

  it('an overlay window does not navigate on tray events', async () => {
    const { fake } = setUpShell();
    await mount('/limit-overlay');
    await settle(() => fake.emit('action:openSettings'));
    expect(window.location.hash).toBe('#/limit-overlay');
    expect(fake.listenerCount('action:openSettings')).toBe(0);
  });

  it('a failed clear tells the user and keeps the data', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => {});
    setUpShell([], { tracker_get_today_summary: summary('today'), tracker_clear_data: new Error('locked') });
    await mount();
    await act(() => ctx.loadTodaySummary());
    await act(() => ctx.handleClearData());
    expect(alert).toHaveBeenCalledWith('Failed to clear data. Please try again.');
    expect(ctx.todaySummary?.date).toBe('today');
  });

  it('goal handlers reload progress only after the command succeeded, and pass a failure on', async () => {
    const { fake, commands } = setUpShell([], { goals_delete: new Error('Failed to delete goal: busy'), goals_update: { id: 3 } });
    await mount();
    fake.calls.length = 0;
    await act(() => expect(ctx.handleDeleteGoal(3)).rejects.toBe('Failed to delete goal: busy'));
    // A create that stored nothing answers null: a failure too.
    await act(() => expect(ctx.handleSaveGoal({} as never)).rejects.toBe('Failed to create goal'));
    expect(commands()).toEqual(['goals_delete', 'goals_create']);
    fake.calls.length = 0;
    await act(() => ctx.handleUpdateGoal(3, { enabled: false }));
    expect(commands()).toEqual(['goals_update', 'goals_get_all_progress']);
  });

  it('useAppContext outside the provider throws', () => {
    // React reports the render error on the window as well; keep it out of the output.
    const silence = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', silence);
    try {
      expect(() => render(<Probe />)).toThrow('useAppContext must be used within an AppProvider');
    } finally {
      window.removeEventListener('error', silence);
    }
  });
});
