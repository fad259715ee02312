import { Play } from 'lucide-react';
import { Button } from '../../components/ui/button';
import type { PomodoroAllowedTarget, PomodoroState } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { formatClock } from './config';

interface PomodoroTimerFaceProps {
  state: PomodoroState | null;
  focusSeconds: number;
  active: boolean;
  running: boolean;
  paused: boolean;
  onBreak: boolean;
  allowedTargets: PomodoroAllowedTarget[];
  onStart: () => void;
  onStop: () => void;
  onPause: () => void;
  onResume: () => void;
  onSkipBreak: () => void;
}

const NOTHING_ALLOWED = 'Allow at least one app, site or category below to start';

function statusLabel(state: PomodoroState | null, running: boolean, paused: boolean, onBreak: boolean) {
  if (onBreak) return { text: state?.isLongBreak ? 'Long Break' : 'Short Break', className: 'text-emerald-500' };
  if (paused) return { text: 'Paused', className: 'text-amber-500' };
  if (running) return { text: 'Focusing', className: 'text-primary' };
  return { text: 'Ready to Focus', className: 'text-muted-foreground' };
}

export function PomodoroTimerFace({
  state,
  focusSeconds,
  active,
  running,
  paused,
  onBreak,
  allowedTargets,
  onStart,
  onStop,
  onPause,
  onResume,
  onSkipBreak,
}: PomodoroTimerFaceProps) {
  const seconds = active ? (state?.remainingSeconds ?? focusSeconds) : focusSeconds;
  const label = statusLabel(state, running, paused, onBreak);
  const nothingAllowed = allowedTargets.length === 0;

  return (
    <div className="flex flex-col items-center justify-center gap-8 rounded-2xl border bg-card p-10">
      <div className="flex flex-col items-center gap-2">
        <span data-testid="pomodoro-clock" className="text-7xl font-extralight tabular-nums tracking-tight">
          {formatClock(seconds)}
        </span>
        {/* A change of phase is said when the reader is free. */}
        <span role="status" className={cn('text-sm font-medium uppercase tracking-widest', label.className)}>
          {label.text}
        </span>
      </div>

      {active ? (
        <div className="flex gap-3">
          {onBreak && (
            <>
              <Button variant="outline" onClick={onSkipBreak}>
                Skip Break
              </Button>
              <Button variant="secondary" onClick={onStop}>
                End
              </Button>
            </>
          )}
          {running && (
            <>
              <Button variant="secondary" onClick={onPause}>
                Pause
              </Button>
              <Button variant="destructive" onClick={onStop}>
                Stop
              </Button>
            </>
          )}
          {paused && (
            <>
              <Button onClick={onResume}>Resume</Button>
              <Button variant="destructive" onClick={onStop}>
                Stop
              </Button>
            </>
          )}
        </div>
      ) : (
        <>
          {/* Disabled but still a Tab stop, so the keyboard finds it and the reason with it. */}
          <Button
            size="lg"
            className="h-16 gap-2 rounded-full px-10 text-base shadow-lg aria-disabled:cursor-not-allowed aria-disabled:opacity-50"
            aria-disabled={nothingAllowed || undefined}
            aria-describedby={nothingAllowed ? 'start-focus-why' : undefined}
            title={nothingAllowed ? NOTHING_ALLOWED : undefined}
            onClick={nothingAllowed ? undefined : onStart}
          >
            <Play size={18} />
            Start Focus
          </Button>
          {nothingAllowed && (
            <span id="start-focus-why" className="sr-only">
              {NOTHING_ALLOWED}
            </span>
          )}
        </>
      )}

      {active && state && <SessionPill state={state} running={running} />}
    </div>
  );
}

function SessionPill({ state, running }: { state: PomodoroState; running: boolean }) {
  const total = state.config.sessionsBeforeLongBreak;
  const completed = state.completedSessions;
  return (
    <div className="flex items-center gap-3 rounded-full bg-secondary px-4 py-2">
      <div className="flex gap-1.5">
        {Array.from({ length: total }, (_, i) => {
          const word = i < completed ? 'Completed' : i === completed ? 'Current' : 'Pending';
          return (
            <span
              key={i}
              title={`Session ${i + 1}: ${word}`}
              data-dot={i < completed ? 'completed' : i === completed && running ? 'current' : 'pending'}
              className={cn(
                'h-2 w-2 rounded-full',
                i < completed ? 'bg-primary' : i === completed && running ? 'animate-pulse bg-primary/50' : 'bg-muted-foreground/30',
              )}
            />
          );
        })}
      </div>
      <span className="text-xs font-medium text-muted-foreground">
        Session {state.currentSessionNumber}/{total}
      </span>
    </div>
  );
}
