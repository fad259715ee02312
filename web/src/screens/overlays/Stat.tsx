import type { ReactNode } from 'react';
import { cn } from '../../lib/utils';

/** One figure of an overlay's card: the value large, its label small beneath. */
export function Stat({ label, className, children }: { label: string; className?: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-1">
      <span className={cn('text-2xl font-semibold tabular-nums', className)}>{children}</span>
      <span className="text-xs uppercase tracking-wide text-white/40">{label}</span>
    </div>
  );
}
