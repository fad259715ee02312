import { useRef } from 'react';

/**
 * A record answered again, with every part equal to the shown one replaced by
 * the shown part: the shown record itself when nothing changed. Screens keep
 * their memoised work and skip the renders of the parts that stayed the same.
 *
 *   keepEqualParts({ a: [1], b: 2 }, { a: [1], b: 3 })  → { a: <the shown [1]>, b: 3 }
 */
export function keepEqualParts<T>(shown: unknown, next: T): T {
  if (Object.is(shown, next)) return shown as T;
  if (Array.isArray(shown) && Array.isArray(next)) {
    const parts = next.map((part, i) => keepEqualParts(shown[i], part));
    const same = shown.length === parts.length && parts.every((part, i) => part === shown[i]);
    return (same ? shown : parts) as T;
  }
  if (isPlainObject(shown) && isPlainObject(next)) {
    const keys = Object.keys(next);
    const parts: Record<string, unknown> = {};
    for (const key of keys) parts[key] = keepEqualParts(shown[key], next[key]);
    const same = Object.keys(shown).length === keys.length && keys.every((key) => key in shown && parts[key] === shown[key]);
    return (same ? shown : parts) as T;
  }
  return next;
}

function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && Object.getPrototypeOf(value) === Object.prototype;
}

/** `value`, with the parts equal to those of the value of the previous render kept from it. */
export function useKeptParts<T>(value: T): T {
  const kept = useRef(value);
  kept.current = keepEqualParts(kept.current, value);
  return kept.current;
}
