/**
 * Text formats of the two overlay windows.
 *
 *   formatCountdown(245)       → "4:05"
 *   formatSessionTotal(125)    → "2m 5s"
 *   formatLimitDuration(5_400_000) → "1h 30m"
 *   formatTimeWindow(32_400, 61_200) → "09:00 - 17:00"
 */

export function formatCountdown(seconds: number): string {
  const s = Math.max(0, Math.floor(seconds));
  return `${Math.floor(s / 60)}:${String(s % 60).padStart(2, '0')}`;
}

/** `zero` for nothing; "{s}s" under a minute; "{m}m" or "{m}m {s}s"; never hours (90 minutes read "90m"). */
export function formatMinutesSeconds(seconds: number, zero: string): string {
  if (seconds <= 0) return zero;
  if (seconds < 60) return `${seconds}s`;
  const m = Math.floor(seconds / 60);
  const s = seconds % 60;
  return s === 0 ? `${m}m` : `${m}m ${s}s`;
}

export function formatSessionTotal(seconds: number): string {
  return formatMinutesSeconds(seconds, '0s');
}

export function formatLimitDuration(ms: number): string {
  const minutes = Math.round(ms / 60000);
  if (minutes < 60) return `${minutes}m`;
  const h = Math.floor(minutes / 60);
  const m = minutes % 60;
  return m === 0 ? `${h}h` : `${h}h ${m}m`;
}

function clockOf(seconds: number): string {
  const h = Math.floor(seconds / 3600);
  const m = Math.floor((seconds % 3600) / 60);
  return `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`;
}

export function formatTimeWindow(start: number, end: number): string {
  return `${clockOf(start)} - ${clockOf(end)}`;
}

export function periodWord(period: string): string {
  return period === 'daily' ? 'today' : 'this week';
}

/** When a limit of `period` starts afresh: a daily one at the next midnight, a weekly one on Monday. */
export function resetWhen(period: string): string {
  return period === 'daily' ? 'at midnight' : 'on Monday';
}

/** Minutes left in a phase, rounded up: 61 s → 2. */
export function minutesLeft(seconds: number): number {
  return Math.ceil(seconds / 60);
}

/** Share of a phase that has passed, in percent. */
export function phaseProgress(length: number, remaining: number): number {
  return length > 0 ? ((length - remaining) / length) * 100 : 0;
}

export const EXTENSION_MINUTES = 5;
export const MAX_EXTENSIONS = 2;

/** Extensions used in the period, from the granted minutes. */
export function extensionsUsed(minutes: number): number {
  return Math.floor(minutes / EXTENSION_MINUTES);
}
