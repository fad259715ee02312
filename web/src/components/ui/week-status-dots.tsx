import { cn } from '../../lib/utils';
import { percentText } from '../../lib/format';

export interface DotLook {
  label: string;
  className: string;
  symbol: string;
}

export const WEEK_STATUS: Record<string, DotLook> = {
  met: { label: 'Under limit', className: 'bg-emerald-500 text-on-status', symbol: '✓' },
  exceeded: { label: 'Limit exceeded', className: 'bg-destructive text-on-status', symbol: '✗' },
  'in-progress': { label: 'In progress', className: 'bg-sky-500 text-on-status', symbol: '◐' },
  rest: { label: 'Rest day', className: 'bg-amber-500/50 text-amber-900 dark:text-amber-100', symbol: '○' },
  inactive: { label: 'Not active', className: 'bg-secondary/50 text-muted-foreground', symbol: '–' },
  'no-data': { label: 'No data', className: 'bg-muted-foreground/20 text-muted-foreground', symbol: '·' },
};

const OTHER_STATUS: DotLook = { label: '', className: 'bg-secondary text-muted-foreground', symbol: '·' };
const WITH_PERCENTAGE = new Set(['met', 'exceeded', 'in-progress', 'no-data']);

export const DAY_LETTERS = ['M', 'T', 'W', 'T', 'F', 'S', 'S'];
export const DAY_NAMES = ['Monday', 'Tuesday', 'Wednesday', 'Thursday', 'Friday', 'Saturday', 'Sunday'];

interface WeekStatusDotsProps {
  statuses: string[];
  percentages?: number[];
  showLabels?: boolean;
  /** Another table of looks (a status outside it takes `other`, labelled with its word when that has no label). */
  looks?: Record<string, DotLook>;
  other?: DotLook;
  /** The status of the days missing from `statuses`. */
  padWith?: string;
  /** The statuses whose tooltip adds the day's percentage. */
  withPercentage?: ReadonlySet<string>;
}

/** Seven dots, Monday first; missing days count as no data, extra ones are dropped. */
export function WeekStatusDots({
  statuses,
  percentages,
  showLabels = false,
  looks = WEEK_STATUS,
  other = OTHER_STATUS,
  padWith = 'no-data',
  withPercentage = WITH_PERCENTAGE,
}: WeekStatusDotsProps) {
  const week = Array.from({ length: 7 }, (_, i) => statuses[i] ?? padWith);
  const days = week.map((status, i) => {
    const look = Object.hasOwn(looks, status) ? looks[status] : { ...other, label: other.label || status };
    let tooltip = `${DAY_NAMES[i]}: ${look.label}`;
    if (percentages && withPercentage.has(status)) tooltip += ` (${percentText(percentages[i] ?? 0)})`;
    return { status, look, tooltip };
  });

  // One name for the week, its days apart: read inside a card's own name,
  // seven names of their own ran together ("(0%)Tuesday").
  return (
    <div className="flex items-end gap-1" role="img" aria-label={days.map((day) => day.tooltip).join(', ')}>
      {days.map(({ status, look, tooltip }, i) => (
        <div key={i} className="flex flex-col items-center gap-0.5">
          {showLabels && <span className="text-[9px] text-muted-foreground">{DAY_LETTERS[i]}</span>}
          <div
            title={tooltip}
            data-status={status}
            className={cn('flex h-5 w-5 items-center justify-center rounded-full text-[10px] leading-none', look.className)}
          >
            {look.symbol}
          </div>
        </div>
      ))}
    </div>
  );
}
