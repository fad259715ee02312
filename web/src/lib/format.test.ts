import { format, parse } from 'date-fns';
import { describe, expect, it } from 'vitest';
import {
  eventTypeIcon,
  eventTypeLabel,
  formatDayLabel,
  formatDuration,
  formatDurationShort,
  formatScore,
  formatSecondsAsTime,
  monthDayText,
  parseDateString,
  parseJsonOrNull,
  parseTimeString,
  percentText,
  secondsToHourMinute,
  SHOWN_TEXT_LIMIT,
  shownText,
  timeToSeconds,
  toDateString,
} from './format';

describe('formatDuration', () => {
  it.each([
    [0, '0s'],
    [59_499, '59s'],
    [59_500, '1m'], // rounds to 60 s before choosing the unit
    [60_000, '1m'],
    [125_000, '2m 5s'],
    [3_599_000, '59m 59s'],
    [3_600_000, '1h'],
    [3_660_000, '1h 1m'],
    [7_265_000, '2h 1m'],
  ])('%d ms → %s', (ms, text) => {
    expect(formatDuration(ms)).toBe(text);
  });
});

// 99.94 % of a goal read "Goal Missed 100%"; flooring to mend it made 67.78 % read 67 %.
describe('percentText', () => {
  it.each([
    [0, '0%'],
    [0.4, '0%'],
    [30.8, '31%'],
    [45.5, '46%'],
    [67.78, '68%'],
    [99.4, '99%'],
    [99.5, '99%'],
    [99.9999, '99%'],
    [100, '100%'],
    [(29 / 100) * 100, '29%'],
    [142.7, '143%'],
  ])('%s → %s', (percentage, text) => {
    expect(percentText(percentage)).toBe(text);
  });
});

describe('formatDurationShort', () => {
  it.each([
    [125_000, '2m'],
    [59_000, '0m'],
    [3_599_000, '59m'],
    [3_600_000, '1h'],
    [7_265_000, '2h 1m'],
  ])('%d ms → %s', (ms, text) => {
    expect(formatDurationShort(ms)).toBe(text);
  });
});

describe('formatDayLabel', () => {
  const now = new Date(2025, 0, 8, 15, 30);
  it.each([
    ['2025-01-08', 'Today'],
    ['2025-01-07', 'Yesterday'],
    ['2025-01-06', 'Mon, Jan 6'],
    ['2024-12-31', 'Tue, Dec 31'],
  ])('%s → %s', (date, label) => {
    expect(formatDayLabel(date, now)).toBe(label);
  });
});

// The page's own reader and writer of dates stand in for the date library's
// general ones on the first screen: they must read and write what it did.
describe('dates read and written as the date library does', () => {
  it.each([
    '2025-01-06', '2024-02-29', '2023-02-29', '2025-12-31', '2025-13-01', '2025-04-31', '2025-00-10', '2025-01-00',
    '2025-1-6', '0024-03-01', '2025-01-06 ', '2025-01-06x', '2025/01/06', '25-01-06', '', 'today', '2025-01-123',
  ])('%j', (text) => {
    const ours = parseDateString(text);
    const theirs = parse(text, 'yyyy-MM-dd', new Date());
    expect(ours.getTime()).toEqual(theirs.getTime());
    if (!Number.isNaN(theirs.getTime())) {
      expect(toDateString(ours)).toBe(format(theirs, 'yyyy-MM-dd'));
      expect(monthDayText(ours)).toBe(format(theirs, 'MMM d'));
    }
  });

  it('refuses to write an invalid date', () => {
    expect(() => toDateString(new Date(Number.NaN))).toThrow(RangeError);
  });
});

describe('parseTimeString', () => {
  it.each([
    ['9:05', 32_700],
    ['09:05', 32_700],
    ['0:00', 0],
    ['23:59', 86_340],
    ['24:00', null],
    ['9:5', null],
    ['09:60', null],
    ['0905', null],
    ['', null],
    [' 9:05', null],
    ['123:00', null],
  ])('%j → %j', (text, seconds) => {
    expect(parseTimeString(text)).toBe(seconds);
  });
});

describe('time of day helpers', () => {
  it('round-trip hours and minutes through seconds after midnight', () => {
    expect(timeToSeconds(9, 5)).toBe(32_700);
    expect(secondsToHourMinute(32_759)).toEqual({ hour: 9, minute: 5 });
    expect(formatSecondsAsTime(32_700)).toBe('09:05');
    expect(formatSecondsAsTime(0)).toBe('00:00');
    expect(formatSecondsAsTime(86_399)).toBe('23:59');
  });
});

describe('event types', () => {
  it.each([
    ['app_activated', '▶', 'Switched to'],
    ['app_deactivated', '⏸', 'Left'],
    ['app_launched', '🚀', 'Opened'],
    ['app_terminated', '⏹', 'Quit'],
    ['keystroke', '⌨', 'Keystroke'],
    ['mouse_click', '🖱', 'Click'],
    ['mouse_scroll', '↕', 'Scroll'],
    ['browser_tab', '🌐', 'Visited'],
    ['window_moved', '•', 'window_moved'],
    // Inherited object keys are not event types.
    ['toString', '•', 'toString'],
  ])('%s → %s %s', (type, icon, label) => {
    expect(eventTypeIcon(type)).toBe(icon);
    expect(eventTypeLabel(type)).toBe(label);
  });
});

describe('formatScore and parseJsonOrNull', () => {
  it.each([
    [71.5, '71.5'],
    [80, '80'],
    [66.666, '66.67'],
    [0.005, '0.01'],
    [99.999, '100'],
  ])('formatScore(%d) → %s', (score, text) => {
    expect(formatScore(score)).toBe(text);
  });

  it.each([
    ['{"title":"Docs"}', { title: 'Docs' }],
    ['[1,2]', [1, 2]],
    ['', null],
    [null, null],
    [undefined, null],
    ['{not json', null],
  ])('parseJsonOrNull(%j) → %j', (text, value) => {
    expect(parseJsonOrNull(text)).toEqual(value);
  });
});

describe('shownText', () => {
  it('keeps a text up to the limit and cuts a longer one with "…", never inside a character', () => {
    const full = 'a'.repeat(SHOWN_TEXT_LIMIT);
    expect(shownText('Inbox')).toBe('Inbox');
    expect(shownText(full)).toBe(full);
    expect(shownText(`${full}b`)).toBe(`${full}…`);
    const emoji = `${'a'.repeat(SHOWN_TEXT_LIMIT - 1)}😀tail`;
    expect(shownText(emoji)).toBe(`${'a'.repeat(SHOWN_TEXT_LIMIT - 1)}…`);
    expect(shownText('<'.repeat(1 << 20))).toHaveLength(SHOWN_TEXT_LIMIT + 1);
  });

  it('sets a text with direction marks apart, so that its override ends with it', () => {
    // "{name} is blocked" showed as "abcdekcolb si exe.png".
    expect(shownText('abc\u202Egnp.exe')).toBe('\u2068abc\u202Egnp.exe\u2069');
    expect(shownText('\u2067x')).toBe('\u2068\u2067x\u2069');
    expect(shownText('שלום עולם')).toBe('שלום עולם');
  });
});

