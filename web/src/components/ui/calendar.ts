import { lazy } from 'react';

/** The pickers' calendar, fetched when a picker first opens: the dashboard draws without it. */
export const DayPicker = lazy(() => import('react-day-picker').then((module) => ({ default: module.DayPicker })));
