import { Ellipsis, Pencil, Trash2 } from 'lucide-react';
import { useState, type ReactNode } from 'react';
import { IconButton } from '../../components/ui/icon-button';
import { Popover, PopoverContent, PopoverTrigger } from '../../components/ui/popover';
import { Switch } from '../../components/ui/switch';
import { cn } from '../../lib/utils';
import { ActionRow, Pause, RowAction } from '../shared/RowButton';
import { percentText } from '../../lib/format';

export interface RowProgress {
  percentage: number;
  percentClass?: string;
  /** "12m left", "Over", "Done". */
  side: string;
  barClass: string;
  tooltip: string;
}

/** What a limit's or goal's switch and its edit and delete buttons do. */
export interface GoalActions {
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

interface GoalRowProps extends GoalActions {
  goalId: number;
  name: string;
  enabled: boolean;
  tile: { icon: ReactNode; className: string };
  badge?: ReactNode;
  subline: string;
  progress: RowProgress;
  week: ReactNode;
  /** Tailwind breakpoint prefix from which the progress column shows. */
  progressFrom: 'md' | 'lg';
  onClick: () => void;
}

const PROGRESS_SHOWN = { md: 'hidden md:flex', lg: 'hidden lg:flex' };

/** One limit or goal of a list: what it counts, how far it is, its week, and its switch and menu. */
export function GoalRow(props: GoalRowProps) {
  const { name, enabled, tile, badge, subline, progress, week, onClick } = props;
  return (
    <ActionRow
      onActivate={onClick}
      data-goal={props.goalId}
      className={cn(
        'flex cursor-pointer items-center gap-4 rounded-lg border border-transparent bg-card p-3 transition-colors hover:border-border',
        !enabled && 'bg-muted opacity-60 grayscale',
      )}
    >
      <RowAction className="flex flex-1 items-center gap-4">
      <div className="flex min-w-0 flex-1 items-center gap-3">
        <div className={cn('flex h-10 w-10 shrink-0 items-center justify-center rounded-lg', tile.className)}>{tile.icon}</div>
        <div className="min-w-0">
          <div className="flex items-center gap-2">
            <span className="truncate text-sm font-medium" data-testid="goal-name">
              {name}
            </span>
            {badge && (
              <>
                <Pause />
                {badge}
              </>
            )}
          </div>
          <div className="truncate text-xs text-muted-foreground">
            <Pause />
            {subline}
          </div>
        </div>
      </div>

      <div className={cn('w-44 shrink-0 flex-col gap-1', PROGRESS_SHOWN[props.progressFrom])} data-testid="goal-progress">
        <div className="flex items-center justify-between text-xs">
          <Pause />
          <span className={cn('font-medium', progress.percentClass)}>{percentText(progress.percentage)}</span>
          <Pause />
          <span className="text-muted-foreground">{progress.side}</span>
        </div>
        <div className="h-1.5 overflow-hidden rounded-full bg-secondary" title={progress.tooltip}>
          <div className={cn('h-full rounded-full', progress.barClass)} style={{ width: `${Math.min(progress.percentage, 100)}%` }} />
        </div>
      </div>

      {/* As wide as seven day dots (20 px, 4 px apart), whatever the row shows: the columns line up. A narrow window keeps the name instead. */}
      {week && <Pause />}
      <div className="hidden w-[164px] shrink-0 justify-end @xl:flex">{week}</div>
      </RowAction>

      <RowControls name={name} enabled={enabled} onToggle={props.onToggle} onEdit={props.onEdit} onDelete={props.onDelete} />
    </ActionRow>
  );
}

function RowControls({ name, enabled, onToggle, onEdit, onDelete }: GoalActions & { name: string; enabled: boolean }) {
  const [open, setOpen] = useState(false);
  const pick = (action: () => void) => {
    setOpen(false);
    action();
  };
  // Neither the switch nor the menu opens the row.
  return (
    <div className="flex shrink-0 items-center gap-1" onClick={(e) => e.stopPropagation()} onKeyDown={(e) => e.stopPropagation()}>
      {/* Named for its row: a list of switches all called "Disable" tells a screen reader nothing. */}
      <Switch checked={enabled} onCheckedChange={onToggle} aria-label={`${enabled ? 'Disable' : 'Enable'} ${name}`} />
      <Popover open={open} onOpenChange={setOpen}>
        <PopoverTrigger asChild>
          <IconButton variant="ghost" label="More">
            <Ellipsis size={16} />
          </IconButton>
        </PopoverTrigger>
        <PopoverContent align="end" className="w-32 p-1" onClick={(e) => e.stopPropagation()}>
          <button type="button" onClick={() => pick(onEdit)} className="flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-sm hover:bg-secondary">
            <Pencil size={14} /> Edit
          </button>
          <button
            type="button"
            onClick={() => pick(onDelete)}
            className="flex w-full items-center gap-2 rounded-sm px-2 py-1.5 text-sm text-destructive hover:bg-destructive/10"
          >
            <Trash2 size={14} /> Delete
          </button>
        </PopoverContent>
      </Popover>
    </div>
  );
}
