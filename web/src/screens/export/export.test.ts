import { describe, expect, it } from 'vitest';
import { parseBreakMinutes } from '../settings/bounds';
import { exportFileName, preview, sizeLabel, withPercentage } from './export';

describe('export names, sizes and previews', () => {
  it.each([
    ['2025-03-05', '2025-03-05', 'markdown', 'tamrix-export-2025-03-05.md'],
    ['2025-03-05', '2025-03-05', 'json', 'tamrix-export-2025-03-05.json'],
    ['2025-03-01', '2025-03-07', 'markdown', 'tamrix-export-2025-03-01-to-2025-03-07.md'],
  ] as const)('%s to %s as %s is saved as %s', (start, end, format, name) => {
    expect(exportFileName(start, end, format)).toBe(name);
  });

  it.each([
    ['a'.repeat(1024), '1024 B'],
    ['a'.repeat(1536), '1.5 KB'],
    ['é'.repeat(600), '1.2 KB'], // two bytes each in UTF-8
    ['', '0 B'],
  ])('%#: size label %s', (content, label) => expect(sizeLabel(content)).toBe(label));

  it('cuts the preview at 10,000 characters and counts the rest', () => {
    expect(preview('x'.repeat(10_001))).toEqual({ shown: 'x'.repeat(10_000), remaining: 1 });
    expect(preview('short')).toEqual({ shown: 'short', remaining: 0 });
  });

  it('recomputes the progress percentage from the day counts', () => {
    const at = (currentDay: number, totalDays: number) => withPercentage({ currentDay, totalDays, currentDate: '', percentage: 99 }).percentage;
    expect([at(1, 3), at(2, 3), at(3, 3), at(0, 0)]).toEqual([33, 67, 100, 0]);
  });
});

describe('break reminder minutes', () => {
  it.each([
    ['45', 45],
    ['0', 0],
    ['240', 240],
    [' 30 ', 30],
    ['241', null],
    ['-1', null],
    ['2.5', null],
    ['', null],
    ['1e2', null],
  ])('%j reads as %s', (text, minutes) => expect(parseBreakMinutes(text)).toBe(minutes));
});
