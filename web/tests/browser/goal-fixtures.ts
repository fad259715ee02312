/**
 * Limits and goals for the goal screen tests, on the fixture day (Friday
 * 20 June 2025, 14:30 in Berlin): a daily browser limit on one domain with a
 * window, a weekly category limit, a disabled one, and two daily goals, one
 * on weekdays only, with their June history and calendar.
 */
import type { Goal, GoalHistory, GoalHistoryEntry, GoalPeriodStatus, GoalProgress, GoalWithWeekProgress, HabitCalendar, HabitCalendarDay, HabitDayStatus, HabitWithProgress } from '../../src/generated/contract';
import { goal } from '../records';
import { at } from './screen-fixtures';

const MIN = 60_000;


function progress(g: Goal, currentMs: number): GoalProgress {
  const percentage = g.limitMs ? (currentMs / g.limitMs) * 100 : 0;
  return {
    goal: g,
    currentMs,
    percentage,
    isExceeded: g.type === 'limit' && currentMs > g.limitMs,
    isAchieved: g.type === 'minimum' && currentMs >= g.limitMs,
    remainingMs: Math.max(0, g.limitMs - currentMs),
  };
}

export const VIDEO = goal({
  id: 7,
  name: 'Less video',
  subTarget: 'youtube.com',
  subTargetDisplayName: 'youtube.com',
  activeDays: [1, 2, 3, 4, 5],
  timeWindowStart: 36_000,
  timeWindowEnd: 43_200,
});
export const SOCIAL = goal({ id: 6, name: 'Social week', targetType: 'category', targetValue: 'Social', targetDisplayName: 'Social', limitMs: 300 * MIN, period: 'weekly' });
export const OFF = goal({ id: 5, name: 'Old limit', enabled: false, limitMs: 0 });

const week = (statuses: GoalPeriodStatus[], percentages: number[]) => ({ weekStatuses: statuses, weekPercentages: percentages });

export const LIMITS: GoalWithWeekProgress[] = [
  { goal: VIDEO, progress: progress(VIDEO, 51 * MIN), ...week(['met', 'exceeded', 'no-data', 'met', 'in-progress', 'inactive', 'inactive'], [40, 130, 0, 90, 85, 0, 0]) },
  { goal: SOCIAL, progress: progress(SOCIAL, 300 * MIN), ...week(Array(7).fill('no-data'), Array(7).fill(0)) },
];
export const DISABLED_LIMITS: GoalWithWeekProgress[] = [{ goal: OFF, progress: progress(OFF, 0), ...week(Array(7).fill('no-data'), Array(7).fill(0)) }];

const june = (day: number) => `2025-06-${String(day).padStart(2, '0')}`;
const label = (day: number) => `Jun ${String(day).padStart(2, '0')}`;

/** June of the video limit: met, over on the 3rd and the 10th, nothing on the 4th, today in progress. */
export const VIDEO_HISTORY: GoalHistory = {
  goal: VIDEO,
  entries: Array.from({ length: 30 }, (_, i): GoalHistoryEntry => {
    const day = i + 1;
    const status: GoalPeriodStatus = day > 20 || day === 4 ? 'no-data' : day === 20 ? 'in-progress' : day === 3 || day === 10 ? 'exceeded' : 'met';
    const usageMs = status === 'no-data' ? 0 : status === 'exceeded' ? 75 * MIN : 30 * MIN;
    return { date: june(day), periodLabel: label(day), usageMs, limitMs: VIDEO.limitMs, percentage: (usageMs / VIDEO.limitMs) * 100, status };
  }),
  summary: { totalPeriods: 30, metCount: 17, exceededCount: 2, noDataCount: 11, successRate: 89.47, currentStreak: 8, bestStreak: 8, averageUsageMs: 29 * MIN },
};

export const VIDEO_SESSIONS = {
  sessions: [
    { id: 91, appName: 'Firefox', subApp: 'youtube.com', startTime: at(10, 20, '2025-06-12'), durationMs: 20 * MIN },
    { id: 90, appName: 'Firefox', subApp: 'youtube.com', startTime: at(9, 0, '2025-06-12'), durationMs: 10 * MIN },
  ],
};

export const READING = goal({
  id: 11,
  name: 'Deep work',
  type: 'minimum',
  targetType: 'category',
  targetValue: 'Development',
  targetDisplayName: 'Development',
  limitMs: 120 * MIN,
  activeDays: [1, 2, 3, 4, 5],
});
export const PIANO = goal({ id: 12, name: 'Piano', type: 'minimum', targetValue: 'org.example.piano', targetDisplayName: 'Piano', limitMs: 30 * MIN, enabled: false });

const habit = (g: Goal, currentMs: number, currentStreak: number, statuses: HabitDayStatus[], percentages: number[]): HabitWithProgress => ({
  goal: g,
  progress: progress(g, currentMs),
  currentStreak,
  bestStreak: currentStreak + 2,
  weekStatuses: statuses,
  weekPercentages: percentages,
});

export const HABITS: HabitWithProgress[] = [
  habit(READING, 150 * MIN, 5, ['met', 'met', 'missed', 'met', 'met', 'inactive', 'inactive'], [110, 100, 50, 120, 125, 0, 0]),
  habit(PIANO, 0, 3, ['no-data', 'no-data', 'no-data', 'no-data', 'no-data'], [0, 0, 0, 0, 0]),
];

/** June of the reading goal: weekends inactive, the 11th missed, the 12th a rest day, met otherwise; today met. */
export function readingCalendar(restOn12 = true): HabitCalendar {
  const days = Array.from({ length: 30 }, (_, i): HabitCalendarDay => {
    const day = i + 1;
    const weekday = new Date(2025, 5, day).getDay();
    let status: HabitDayStatus = 'met';
    if (day > 20) status = 'future';
    else if (weekday === 0 || weekday === 6) status = 'inactive';
    else if (day === 11) status = 'missed';
    else if (day === 12) status = restOn12 ? 'rest' : 'missed';
    const usageMs = status === 'met' ? 130 * MIN : status === 'missed' ? 40 * MIN : 0;
    return { date: june(day), status, usageMs, targetMs: READING.limitMs, percentage: (usageMs / READING.limitMs) * 100, periodLabel: label(day) };
  });
  return {
    goal: READING,
    month: '2025-06',
    days,
    stats: { totalActiveDays: 15, metCount: 13, missedCount: restOn12 ? 1 : 2, restCount: restOn12 ? 1 : 0, successRate: restOn12 ? 92.86 : 86.67, currentStreak: 5, bestStreak: 7 },
  };
}
