import { clsx, type ClassValue } from 'clsx';
import { twMerge } from 'tailwind-merge';

/** Joins class names; of two conflicting utility classes the later one wins. */
/** A new set with `key` added, or removed when it was there. */
export function toggled<T>(set: ReadonlySet<T>, key: T): Set<T> {
  const next = new Set(set);
  if (next.has(key)) next.delete(key);
  else next.add(key);
  return next;
}

export function cn(...inputs: ClassValue[]): string {
  return twMerge(clsx(inputs));
}
