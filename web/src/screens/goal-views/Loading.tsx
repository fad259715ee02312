import { LoaderCircle } from 'lucide-react';
import { cn } from '../../lib/utils';

/** A spinner with its text, centred in what holds it. */
export function Loading({ text = 'Loading...', className }: { text?: string; className?: string }) {
  return (
    <div className={cn('flex items-center justify-center gap-2 py-12 text-sm text-muted-foreground', className)} data-testid="loading">
      <LoaderCircle size={16} className="animate-spin" />
      {text}
    </div>
  );
}
