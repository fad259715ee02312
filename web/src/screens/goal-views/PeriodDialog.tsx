import type { ReactNode } from 'react';
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import { formatDuration, formatTime, percentText } from '../../lib/format';
import type { GoalSession } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { Loading } from './Loading';

export interface PeriodFigures {
  heading: string;
  percentage: number;
  percentClass: string;
  barClass: string;
  left: string;
  right: string;
}

interface PeriodDialogProps {
  open: boolean;
  onClose: () => void;
  /** Null: no entry (the title reads "Loading..."). */
  title: string | null;
  status: { label: string; className: string } | null;
  loading: boolean;
  figures: PeriodFigures | null;
  sessions: GoalSession[];
  /** The line shown without sessions, or null for none. */
  emptyLine: string | null;
  /** Names cut to 256 pixels. */
  narrowNames?: boolean;
  footer?: ReactNode;
}

/** One day or week of a goal: its usage against the goal, the sessions that counted, and what the screen adds. */
export function PeriodDialog(props: PeriodDialogProps) {
  const { open, title, status, loading, figures, sessions } = props;
  if (title === null && !loading) return null;
  return (
    <Dialog open={open} onOpenChange={(next) => !next && props.onClose()}>
      <DialogContent data-testid="period-dialog">
        <DialogHeader>
          <DialogTitle className="flex items-center justify-between gap-4 pr-6">
            <span>{title ?? 'Loading...'}</span>
            {status && <span className={cn('text-sm font-medium', status.className)}>{status.label}</span>}
          </DialogTitle>
        </DialogHeader>
        {loading ? (
          <Loading className="py-6" />
        ) : (
          <div className="flex flex-col gap-4">
            {figures && (
              <div className="rounded-lg bg-secondary/50 p-4">
                <div className="mb-2 flex items-center justify-between text-sm">
                  <span className="text-muted-foreground">{figures.heading}</span>
                  <span className={cn('font-semibold', figures.percentClass)}>{percentText(figures.percentage)}</span>
                </div>
                <div className="h-2 overflow-hidden rounded-full bg-secondary">
                  <div className={cn('h-full rounded-full', figures.barClass)} style={{ width: `${Math.min(figures.percentage, 100)}%` }} />
                </div>
                <div className="mt-2 flex justify-between text-xs text-muted-foreground">
                  <span>{figures.left}</span>
                  <span>{figures.right}</span>
                </div>
              </div>
            )}
            {sessions.length > 0 ? (
              <div>
                <h3 className="mb-2 text-sm font-medium">📋 Sessions ({sessions.length})</h3>
                <div className="scrollbar-thin flex max-h-48 flex-col gap-1 overflow-y-auto">
                  {sessions.map((s) => (
                    <div key={s.id} className="flex items-center justify-between gap-3 rounded-md bg-secondary/30 px-3 py-2 text-sm" data-testid="period-session">
                      <div className={cn('min-w-0', props.narrowNames && 'max-w-64')}>
                        <div className="truncate font-medium">{s.appName}</div>
                        {s.subApp && <div className="truncate text-xs text-muted-foreground">{s.subApp}</div>}
                      </div>
                      <div className="shrink-0 text-right text-xs text-muted-foreground">
                        <div>{formatTime(s.startTime)}</div>
                        <div className="font-medium text-foreground">{formatDuration(s.durationMs)}</div>
                      </div>
                    </div>
                  ))}
                </div>
              </div>
            ) : (
              props.emptyLine && <p className="text-center text-sm text-muted-foreground">{props.emptyLine}</p>
            )}
            {props.footer}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
}
