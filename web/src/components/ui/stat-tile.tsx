import { cva } from 'class-variance-authority';
import type { HTMLAttributes, ReactNode } from 'react';
import { cn } from '../../lib/utils';

const tile = cva('flex flex-col gap-1', {
  variants: { look: { card: 'items-center rounded-lg border bg-card p-4', bare: '', overlay: '' } },
});
const figure = cva('text-2xl', {
  variants: { look: { card: 'flex items-center gap-1 font-bold', bare: 'font-semibold tabular-nums', overlay: 'font-semibold tabular-nums' } },
});
const caption = cva('text-xs', {
  variants: { look: { card: 'text-muted-foreground', bare: 'text-muted-foreground', overlay: 'uppercase tracking-wide text-white/60' } },
});

interface StatTileProps extends HTMLAttributes<HTMLDivElement> {
  /** The figure, large. */
  value: ReactNode;
  /** What the figure counts, small beneath it. */
  label: string;
  /** `card`: a bordered tile; `bare`: the figure alone, in a card of its own; `overlay`: bare, on an overlay's dark card. */
  look?: 'card' | 'bare' | 'overlay';
  /** The figure's colour. */
  valueClassName?: string;
}

/** One figure with its label beneath. */
export function StatTile({ value, label, look = 'card', valueClassName, className, ...rest }: StatTileProps) {
  const Figure = look === 'card' ? 'div' : 'span';
  return (
    <div className={cn(tile({ look }), className)} {...rest}>
      <Figure className={cn(figure({ look }), valueClassName)}>{value}</Figure>
      <Figure className={caption({ look })}>{label}</Figure>
    </div>
  );
}
