/** The break reminder field: whole minutes from 0 (off) to 240. */
export const BREAK_REMINDER_MAX_MINUTES = 240;

/** Minutes typed into the field, or null when the text is no whole number in range. */
export function parseBreakMinutes(text: string): number | null {
  if (!/^\d+$/.test(text.trim())) return null;
  const minutes = Number(text.trim());
  return minutes <= BREAK_REMINDER_MAX_MINUTES ? minutes : null;
}

export const QUICK_BREAK_MINUTES = [0, 30, 45, 50, 60, 90];
export const IDLE_TIMEOUT_MINUTES = [1, 2, 5, 10, 15, 30];
