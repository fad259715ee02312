import { describe, expect, it } from 'vitest';
import { ringLabel } from './GoalProgressRing';

describe('the goal ring label', () => {
  // "388%" in the Goals panel's 30-pixel ring ran over its circle.
  it('fits inside the ring it is drawn in', () => {
    for (const [percentage, size] of [
      [50, 48],
      [99.9, 30],
      [388, 30],
      [2500, 30],
      [100000, 48],
    ]) {
      const { text, px } = ringLabel(percentage, size);
      expect(text.length * px * 0.62, `${percentage}% in ${size}`).toBeLessThanOrEqual(size - 10);
    }
    expect(ringLabel(50, 48)).toEqual({ text: '50%', px: 12 });
    expect(ringLabel(388, 30)).toEqual({ text: '388%', px: 8 });
    expect(ringLabel(2500, 30).text).toBe('>999%');
  });
});
