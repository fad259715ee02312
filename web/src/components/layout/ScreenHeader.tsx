import { ChevronLeft } from 'lucide-react';
import type { ReactNode } from 'react';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';

interface ScreenHeaderProps {
  onBack: () => void;
  title?: string;
  /** The back button's shape: square beside a title, round on its own. */
  round?: boolean;
  backTitle?: string;
  /** A 48-pixel window-drag strip above the header. */
  dragStrip?: boolean;
  children?: ReactNode;
}

/** A screen's top: drag strip, back button and title on the left, actions on the right. */
export function ScreenHeader({ onBack, title, round = false, backTitle, dragStrip = true, children }: ScreenHeaderProps) {
  return (
    <>
      {dragStrip && <div className="drag-region h-12 shrink-0" {...dragRegionProps} />}
      <div className={cn('flex items-center justify-between px-8 pb-6', !dragStrip && 'pt-4')}>
        <div className="flex items-center gap-3">
          <button
            type="button"
            title={backTitle}
            aria-label={backTitle ?? 'Back'}
            onClick={onBack}
            className={cn(
              'no-drag flex h-9 w-9 items-center justify-center border bg-background text-muted-foreground hover:bg-accent hover:text-foreground',
              round ? 'rounded-full' : 'rounded-md',
            )}
          >
            <ChevronLeft size={18} />
          </button>
          {title && <h1 className="text-2xl font-semibold">{title}</h1>}
        </div>
        {children && <div className="flex items-center gap-2">{children}</div>}
      </div>
    </>
  );
}
