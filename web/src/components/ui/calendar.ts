import type { DayPickerProps } from 'react-day-picker';
import { preloadable } from '../../lib/preloadable';

/** The pickers' calendar: its code comes after the page has loaded (`preloadDayPicker`), the dashboard draws without it. */
const calendar = preloadable<DayPickerProps>(() => import('react-day-picker').then((module) => module.DayPicker));
export const DayPicker = calendar.Component;
export const preloadDayPicker = calendar.preload;

/**
 * What every calendar of the page shares. Weeks start on Monday, as the
 * core's weekly periods and the goal grids do.
 */
export const CALENDAR = { className: 'rdp-custom', showOutsideDays: true, weekStartsOn: 1 } as const;
