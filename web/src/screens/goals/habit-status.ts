/** How the goal screens draw a day's or week's status (`HabitDayStatus`). */
import type { DotLook } from '../../components/ui/week-status-dots';

export interface HabitStatusLook {
  dot: DotLook;
  cell: string;
  text: string;
  label: string;
  colour: string;
}

const LOOKS: Record<string, HabitStatusLook> = {
  met: {
    dot: { className: 'bg-success text-on-status', symbol: '✓', label: 'Goal achieved' },
    cell: 'bg-success hover:bg-success/90',
    text: 'text-on-status',
    label: 'Goal Met',
    colour: 'text-success',
  },
  missed: {
    dot: { className: 'bg-destructive text-on-status', symbol: '✗', label: 'Goal missed' },
    cell: 'bg-destructive hover:bg-destructive/90',
    text: 'text-on-status',
    label: 'Goal Missed',
    colour: 'text-destructive',
  },
  'in-progress': {
    dot: { className: 'bg-sky-500 text-on-status', symbol: '◐', label: 'In progress' },
    cell: 'bg-sky-500 hover:bg-sky-500/90',
    text: 'text-on-status',
    label: 'In Progress',
    colour: 'text-sky-500',
  },
  rest: {
    dot: { className: 'bg-blue-500/50 text-blue-900 dark:text-blue-100', symbol: '○', label: 'Rest day' },
    cell: 'bg-blue-500/30 hover:bg-blue-500/40',
    text: 'text-blue-900 dark:text-blue-100',
    label: 'Rest Day',
    colour: 'text-blue-500',
  },
  inactive: {
    dot: { className: 'bg-muted text-muted-foreground', symbol: '-', label: 'Not active' },
    cell: 'bg-transparent',
    text: 'text-muted-foreground',
    label: 'Inactive Day',
    colour: 'text-muted-foreground',
  },
  future: {
    dot: { className: 'bg-secondary border border-border text-muted-foreground', symbol: '○', label: 'Upcoming' },
    cell: 'bg-secondary',
    text: 'text-muted-foreground',
    label: 'Future',
    colour: 'text-muted-foreground',
  },
  'no-data': {
    dot: { className: 'bg-muted-foreground/20 text-muted-foreground', symbol: '·', label: 'No data' },
    cell: 'bg-muted-foreground/10 hover:bg-muted-foreground/20',
    text: 'text-muted-foreground',
    label: 'No Data',
    colour: 'text-muted-foreground',
  },
};

/** The look of `status`; one outside the table is labelled with its word. */
export function habitStatus(status: string): HabitStatusLook {
  if (Object.hasOwn(LOOKS, status)) return LOOKS[status];
  return {
    dot: { className: 'bg-secondary text-muted-foreground', symbol: '·', label: status },
    cell: 'bg-secondary',
    text: 'text-muted-foreground',
    label: status,
    colour: 'text-foreground',
  };
}

/** A daily goal's week in `WeekStatusDots`: seven dots, Monday first; days not given yet are upcoming. */
export const HABIT_WEEK = {
  looks: Object.fromEntries(Object.entries(LOOKS).map(([status, look]) => [status, look.dot])) as Record<string, DotLook>,
  other: { className: 'bg-secondary text-muted-foreground', symbol: '·', label: '' } as DotLook,
  padWith: 'future',
  withPercentage: new Set(['met', 'missed', 'in-progress', 'no-data']) as ReadonlySet<string>,
};

/** The status symbol of a weekly goal's week row. */
export const WEEK_ROW_SYMBOLS: Record<string, string> = { met: '✓', missed: '✗', 'in-progress': '◐', rest: '○' };
