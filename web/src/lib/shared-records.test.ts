import { describe, expect, it } from 'vitest';
import { keepEqualParts } from './shared-records';

describe('keepEqualParts', () => {
  const shown = { date: 'd', apps: [{ name: 'a', sessions: [1, 2] }, { name: 'b', sessions: [3] }], score: null as number | null };

  it('answers the shown record itself when the new one is equal to it', () => {
    expect(keepEqualParts(shown, structuredClone(shown))).toBe(shown);
  });

  it('keeps the unchanged parts and takes the changed ones', () => {
    const cases: Array<[string, (next: typeof shown) => void, Array<(r: typeof shown) => unknown>]> = [
      // [what changed, change, parts that must stay the shown ones]
      ['a leaf deep down', (n) => (n.apps[1].sessions[0] = 4), [(r) => r.apps[0]]],
      ['an element added', (n) => n.apps.push({ name: 'c', sessions: [] }), [(r) => r.apps[0], (r) => r.apps[1]]],
      ['an element removed', (n) => n.apps.pop(), [(r) => r.apps[0]]],
      ['a key removed', (n) => delete (n as Partial<typeof shown>).score, [(r) => r.apps]],
      ['null to a value', (n) => (n.score = 3), [(r) => r.apps]],
    ];
    for (const [what, change, kept] of cases) {
      const next = structuredClone(shown);
      change(next);
      const result = keepEqualParts(shown, next);
      expect(result, what).not.toBe(shown);
      expect(result, what).toEqual(next);
      for (const part of kept) expect(part(result), what).toBe(part(shown));
    }
  });

  it('takes the new value where the shapes differ', () => {
    expect(keepEqualParts(null, shown)).toBe(shown);
    expect(keepEqualParts([1], { 0: 1 })).toEqual({ 0: 1 });
    const map = new Map([[1, 2]]);
    expect(keepEqualParts(new Map([[1, 2]]), map)).toBe(map);
  });
});
