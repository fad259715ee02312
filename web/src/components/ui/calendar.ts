/**
 * What every calendar of the page shares. Weeks start on Monday, as the
 * core's weekly periods and the goal grids do.
 */
export const CALENDAR = { className: 'rdp-custom', showOutsideDays: true, weekStartsOn: 1 } as const;
