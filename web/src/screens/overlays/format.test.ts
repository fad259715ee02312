import { describe, expect, it } from 'vitest';
import { extensionsUsed, formatCountdown, formatLimitDuration, formatSessionTotal, formatTimeWindow, minutesLeft, periodWord, resetWhen } from './format';

describe('overlay formats', () => {
  it.each([
    [0, '0s'],
    [45, '45s'],
    [120, '2m'],
    [125, '2m 5s'],
    [5400, '90m'],
  ])('session total of %i s reads %s', (seconds, text) => expect(formatSessionTotal(seconds)).toBe(text));

  it.each([
    [89_999, '1m'],
    [3_600_000, '1h'],
    [5_400_000, '1h 30m'],
    [3_570_000, '1h'], // 59.5 minutes round up into the hour
  ])('limit duration of %i ms reads %s', (ms, text) => expect(formatLimitDuration(ms)).toBe(text));

  it.each([
    [245, '4:05'],
    [1499, '24:59'],
    [0, '0:00'],
    [-3, '0:00'],
  ])('countdown of %i s reads %s', (seconds, text) => expect(formatCountdown(seconds)).toBe(text));

  it('minutes left round up, so 61 s still count two', () => {
    expect([61, 60, 1, 0].map(minutesLeft)).toEqual([2, 1, 1, 0]);
  });

  it('time windows, period words and extensions used', () => {
    expect(formatTimeWindow(32_700, 86_340)).toBe('09:05 - 23:59');
    expect([periodWord('daily'), periodWord('weekly')]).toEqual(['today', 'this week']);
    // A daily limit starts afresh tomorrow, not "today".
    expect([resetWhen('daily'), resetWhen('weekly')]).toEqual(['at midnight', 'on Monday']);
    expect([0, 4, 5, 10, 14].map(extensionsUsed)).toEqual([0, 0, 1, 2, 2]);
  });
});
