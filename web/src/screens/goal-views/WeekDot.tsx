import type { ReactNode } from 'react';
import { cn } from '../../lib/utils';

/** A weekly goal's one dot for this week, under a dim "This week". */
export function WeekDot({ className, title, mark }: { className: string; title: string; mark: ReactNode }) {
  return (
    <div className="flex items-center gap-2">
      <span className="text-xs text-muted-foreground">This week</span>
      <div title={title} role="img" aria-label={title} data-testid="week-dot" className={cn('flex h-5 w-5 items-center justify-center rounded-full text-[10px]', className)}>
        {mark}
      </div>
    </div>
  );
}
