import { ChevronLeft, Pencil, Trash2 } from 'lucide-react';
import type { ReactNode } from 'react';
import { IconButton } from '../../components/ui/icon-button';
import { Switch } from '../../components/ui/switch';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';
import type { GoalActions } from './GoalRow';

/** The 48-pixel strip at the top of a detail screen that drags the window. */
export function DragStrip() {
  return <div className="drag-region h-12 shrink-0" {...dragRegionProps} />;
}

interface DetailHeaderProps extends GoalActions {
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
}

export function DetailHeader(props: DetailHeaderProps) {
  return (
    <>
      <DragStrip />
      <div className="flex items-start justify-between gap-4 px-8 pb-6">
        <div className="flex min-w-0 items-start gap-3">
          <IconButton variant="framed" size="md" label="Back" title="Back" onClick={props.onBack} className="no-drag">
            <ChevronLeft size={18} />
          </IconButton>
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
          <Switch checked={props.enabled} onCheckedChange={props.onToggle} title={props.switchTitle} aria-label={`${props.enabled ? 'Disable' : 'Enable'} ${props.name}`} />
          <div className={cn('flex items-center gap-1', props.tinted && 'rounded-lg bg-secondary/60 p-0.5')}>
            <IconButton label={props.editTitle} title={props.editTitle} onClick={props.onEdit}>
              <Pencil size={15} />
            </IconButton>
            <IconButton variant="danger" label={props.deleteTitle} title={props.deleteTitle} onClick={props.onDelete}>
              <Trash2 size={15} />
            </IconButton>
          </div>
        </div>
      </div>
    </>
  );
}
