/** How the limit screens draw a period's status (`GoalPeriodStatus`). */
export interface LimitStatusLook {
  cell: string;
  text: string;
  symbol?: string;
  label: string;
  colour: string;
  bar: string;
}

const LOOKS: Record<string, LimitStatusLook> = {
  met: { cell: 'bg-emerald-500 hover:bg-emerald-500/90', text: 'text-on-status', symbol: '✓', label: 'Under Limit', colour: 'text-emerald-500', bar: 'bg-emerald-500' },
  exceeded: { cell: 'bg-destructive hover:bg-destructive/90', text: 'text-on-status', symbol: '✗', label: 'Over Limit', colour: 'text-destructive', bar: 'bg-destructive' },
  'in-progress': { cell: 'bg-sky-500 hover:bg-sky-500/90', text: 'text-on-status', symbol: '◐', label: 'In Progress', colour: 'text-sky-500', bar: 'bg-sky-500' },
  rest: { cell: 'bg-amber-500/50 hover:bg-amber-500/40', text: 'text-amber-900 dark:text-amber-100', symbol: '○', label: 'rest', colour: 'text-foreground', bar: 'bg-muted-foreground' },
  inactive: { cell: 'bg-transparent', text: 'text-muted-foreground', symbol: '–', label: 'inactive', colour: 'text-foreground', bar: 'bg-muted-foreground' },
  'no-data': { cell: 'bg-muted-foreground/10 hover:bg-muted-foreground/20', text: 'text-muted-foreground', label: 'No Data', colour: 'text-muted-foreground', bar: 'bg-muted-foreground' },
};

/** The look of `status`; one outside the table is labelled with its word. */
export function limitStatus(status: string): LimitStatusLook {
  if (Object.hasOwn(LOOKS, status)) return LOOKS[status];
  return { cell: 'bg-secondary', text: 'text-muted-foreground', label: status, colour: 'text-foreground', bar: 'bg-muted-foreground' };
}

/** The percentage's colour in the period dialog: the status colours of met, exceeded and in-progress only. */
export function limitPercentClass(status: string): string {
  return status === 'met' || status === 'exceeded' || status === 'in-progress' ? limitStatus(status).colour : 'text-foreground';
}

export const LIMIT_LEGEND: Array<[string, string]> = [
  ['Under Limit', 'bg-emerald-500'],
  ['In Progress', 'bg-sky-500'],
  ['Over Limit', 'bg-destructive'],
  ['No Data', 'bg-muted-foreground/10'],
];
