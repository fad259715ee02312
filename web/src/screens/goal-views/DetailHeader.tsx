import { ChevronLeft, Pencil, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { Switch } from '../../components/ui/switch';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';

/** The 48-pixel strip at the top of a detail screen that drags the window. */
export function DragStrip() {
  return <div className="drag-region h-12 shrink-0" {...dragRegionProps} />;
}

interface DetailHeaderProps {
  name: string;
  pill?: ReactNode;
  subline: string;
  enabled: boolean;
  switchTitle?: string;
  editTitle: string;
  deleteTitle: string;
  /** The edit and delete buttons on a tinted strip. */
  tinted?: boolean;
  onBack: () => void;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

const iconButton = 'flex h-8 w-8 items-center justify-center rounded-md text-muted-foreground transition-colors';

export function DetailHeader(props: DetailHeaderProps) {
  return (
    <>
      <DragStrip />
      <div className="flex items-start justify-between gap-4 px-8 pb-6">
        <div className="flex min-w-0 items-start gap-3">
          <button
            type="button"
            aria-label="Back"
            title="Back"
            onClick={props.onBack}
            className="no-drag flex h-9 w-9 shrink-0 items-center justify-center rounded-md border bg-background text-muted-foreground hover:bg-accent hover:text-foreground"
          >
            <ChevronLeft size={18} />
          </button>
          <div className="min-w-0">
            <div className="flex items-center gap-2">
              <h1 className="truncate text-xl font-bold" data-testid="detail-name">
                {props.name}
              </h1>
              {props.pill}
            </div>
            <p className="truncate text-sm text-muted-foreground" data-testid="detail-subline">
              {props.subline}
            </p>
          </div>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          <Switch checked={props.enabled} onCheckedChange={props.onToggle} title={props.switchTitle} aria-label={props.switchTitle ?? 'Enabled'} />
          <div className={cn('flex items-center gap-1', props.tinted && 'rounded-lg bg-secondary/60 p-0.5')}>
            <button type="button" title={props.editTitle} aria-label={props.editTitle} onClick={props.onEdit} className={cn(iconButton, 'hover:bg-accent hover:text-foreground')}>
              <Pencil size={15} />
            </button>
            <button
              type="button"
              title={props.deleteTitle}
              aria-label={props.deleteTitle}
              onClick={props.onDelete}
              className={cn(iconButton, 'hover:bg-destructive/10 hover:text-destructive')}
            >
              <Trash2 size={15} />
            </button>
          </div>
        </div>
      </div>
    </>
  );
}
