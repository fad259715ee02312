import { lazy } from 'react';

/** The pickers' calendar, fetched when a picker first opens: the dashboard draws without it. */
export const DayPicker = lazy(() => import('react-day-picker').then((module) => ({ default: module.DayPicker })));

/**
 * What every calendar of the page shares. Weeks start on Monday, as the
 * core's weekly periods and the goal grids do.
 */
export const CALENDAR = { className: 'rdp-custom', showOutsideDays: true, weekStartsOn: 1 } as const;
