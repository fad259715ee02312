import { cva } from 'class-variance-authority';
import { ArrowLeft, ChevronLeft } from 'lucide-react';
import type { ReactNode } from 'react';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';
import { IconButton } from '../ui/icon-button';

const header = cva('flex items-center justify-between', {
  variants: {
    look: {
      framed: 'px-8 pb-6',
      plain: 'gap-3 px-6 pb-4',
    },
  },
});

const start = cva('flex items-center gap-3', { variants: { look: { framed: '', plain: 'flex-1' } } });

const heading = cva('text-2xl', {
  variants: {
    look: {
      framed: 'font-semibold',
      plain: 'flex-1 font-bold tracking-tight',
    },
  },
});

interface ScreenHeaderProps {
  onBack: () => void;
  title?: string;
  /**
   * `framed`: a bordered back chevron; `plain`: a borderless back arrow whose
   * tooltip says "Back", and a bolder title.
   */
  look?: 'framed' | 'plain';
  /** The back button's shape: square beside a title, round on its own. */
  round?: boolean;
  backTitle?: string;
  /** A 48-pixel window-drag strip above the header. */
  dragStrip?: boolean;
  children?: ReactNode;
}

/** A screen's top: drag strip, back button and title on the left, actions on the right. */
export function ScreenHeader({ onBack, title, look = 'framed', round = false, backTitle, dragStrip = true, children }: ScreenHeaderProps) {
  const plain = look === 'plain';
  return (
    <>
      {dragStrip && <div className="drag-region h-12 shrink-0" {...dragRegionProps} />}
      <header className={cn(header({ look }), !dragStrip && 'pt-4')}>
        <div className={start({ look })}>
          <IconButton
            variant={plain ? 'ghost' : 'framed'}
            size="md"
            round={round}
            label={backTitle ?? 'Back'}
            title={plain ? (backTitle ?? 'Back') : backTitle}
            onClick={onBack}
            className="no-drag"
          >
            {plain ? <ArrowLeft size={18} /> : <ChevronLeft size={18} />}
          </IconButton>
          {title && <h1 className={heading({ look })}>{title}</h1>}
        </div>
        {children && <div className="flex items-center gap-2">{children}</div>}
      </header>
    </>
  );
}
