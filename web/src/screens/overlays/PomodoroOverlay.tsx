import { LiveMessage } from '../../components/ui/live-message';
import { Flag, PartyPopper, Shield, Sparkles, Star, Target, Trophy } from 'lucide-react';
import { useEffect, useState, type ReactNode } from 'react';
import { useCommand } from '../../hooks/useCommand';
import { shownText } from '../../lib/format';
import type { PomodoroState } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { DeliberateButton } from './DeliberateButton';
import { formatCountdown, formatSessionTotal, minutesLeft, phaseProgress } from './format';
import { ProgressRing } from './ProgressRing';
import { SessionDots } from './SessionDots';
import { Stat } from './Stat';

// The core's markers for its own phase screens, never a blocked application.
const PHASE_MARKERS = new Set(['Break Time', 'Completed']);
export const SESSION_ENDED = 'Session Ended';

/** Values read from the state, each with its default when missing, zero or false. */
export function overlayValues(state: PomodoroState | null) {
  const c = state?.config;
  return {
    status: state?.status || 'running',
    longBreak: state?.isLongBreak || false,
    session: state?.currentSessionNumber || 1,
    perCycle: c?.sessionsBeforeLongBreak || 4,
    completed: state?.completedSessions || 0,
    remaining: state?.remainingSeconds || 0,
    focusLength: c?.durationSeconds || 1500,
    shortLength: c?.breakSeconds || 300,
    longLength: c?.longBreakSeconds || 900,
    focusTotal: state?.totalFocusSecondsSpent || 0,
    breakTotal: state?.totalBreakSecondsSpent || 0,
  };
}

type Values = ReturnType<typeof overlayValues>;

export function PomodoroOverlay() {
  const { data: state, setData: setState } = useCommand(() => window.tamrix.pomodoro.getState(), [], {
    failure: 'Failed to load pomodoro state:',
  });
  const [blockedName, setBlockedName] = useState('This app');
  const [blockedSubApp, setBlockedSubApp] = useState<string | null>(null);

  useEffect(() => {
    window.focus();
    const api = window.tamrix;
    const offBlocked = api.pomodoro.onBlocked((payload) => {
      if (!payload.appName || PHASE_MARKERS.has(payload.appName)) return;
      setBlockedName(payload.appName);
      setBlockedSubApp(payload.subApp || null);
    });
    const offState = api.pomodoro.onStateChange((next) => {
      setState(next);
      if (next.status === 'idle') api.window.hideOverlay().catch((error) => console.error('Failed to hide overlay:', error));
    });
    return () => {
      offBlocked();
      offState();
    };
  }, [setState]);

  const keep = (command: () => Promise<PomodoroState>, failure: string) => () => {
    command().then(setState, (error) => console.error(failure, error));
  };
  const stop = keep(() => window.tamrix.pomodoro.stop(), 'Failed to stop pomodoro:');

  const done = async () => {
    try {
      await window.tamrix.pomodoro.dismiss();
    } catch (error) {
      console.error('Failed to dismiss pomodoro:', error);
      return;
    }
    window.tamrix.window.hideOverlay().catch((error) => console.error('Failed to hide overlay:', error));
  };

  const v = overlayValues(state);

  let screen;
  if (v.status === 'completed') screen = <CompletionScreen v={v} ended={blockedName === SESSION_ENDED} onDone={done} />;
  else if (v.status === 'break' && v.longBreak) screen = <LongBreakScreen v={v} onStop={stop} />;
  else if (v.status === 'break')
    screen = <ShortBreakScreen v={v} onStartFocus={keep(() => window.tamrix.pomodoro.skipBreak(), 'Failed to skip break:')} onStop={stop} />;
  else {
    const name = state?.blockedAppName || blockedName;
    const sub = blockedSubApp || state?.blockedSubApp || null;
    screen = (
      <FocusScreen
        v={v}
        blocked={shownText(sub ? `${name} (${sub})` : name)}
        onStartBreak={keep(() => window.tamrix.pomodoro.skipFocus(), 'Failed to start break:')}
        onStop={stop}
      />
    );
  }

  return (
    <>
      <LiveMessage text={phaseNews(v)} />
      <div data-screen="PomodoroOverlay" data-phase={v.status} className="h-screen w-screen overflow-hidden text-white">
        {screen}
      </div>
    </>
  );
}

function Backdrop({ className, children }: { className: string; children: ReactNode }) {
  return (
    <div className={cn('flex h-full w-full flex-col items-center justify-center gap-6 overflow-y-auto p-8 text-center', className)}>
      {children}
    </div>
  );
}

/** The phase's main button across the width (none without `onClick`), "End Session" small beneath. */
function PhaseActions({ label, onClick, colour, onStop }: { label: string; onClick?: () => void; colour: string; onStop: () => void }) {
  return (
    <div className="flex w-full max-w-sm flex-col items-center gap-3">
      {onClick && (
        <DeliberateButton
          onClick={onClick}
          className={cn('w-full rounded-xl py-3 text-sm font-semibold text-white transition-colors', colour)}
        >
          {label}
        </DeliberateButton>
      )}
      <DeliberateButton onClick={onStop} className="text-sm text-white/50 transition-colors hover:text-white">
        End Session
      </DeliberateButton>
    </div>
  );
}

function FocusScreen({ v, blocked, onStartBreak, onStop }: { v: Values; blocked: string; onStartBreak: () => void; onStop: () => void }) {
  const left = minutesLeft(v.remaining);
  return (
    <Backdrop className="bg-gradient-to-br from-zinc-900/95 via-neutral-900/95 to-stone-900/95 backdrop-blur-md">
      <ProgressRing progress={phaseProgress(v.focusLength, v.remaining)} size={180} strokeWidth={8} color="#f97316" resetKey={v.status}>
        <span data-testid="countdown" className="text-4xl font-light tabular-nums">
          {formatCountdown(v.remaining)}
        </span>
        <span className="text-xs uppercase tracking-widest text-white/50">remaining</span>
      </ProgressRing>
      <div className="flex flex-col gap-1">
        <h1 className="text-3xl font-semibold">Focus Mode</h1>
        <p className="text-sm font-medium text-orange-400">{left <= 1 ? 'Last minute!' : `${left} min until break`}</p>
      </div>
      <div className="flex flex-col items-center gap-2">
        <SessionDots current={v.session} total={v.perCycle} completed={v.completed} />
        <p className="text-xs text-white/50">
          Session {v.session} of {v.perCycle}
        </p>
      </div>
      <div className="flex w-full max-w-sm flex-col gap-1 rounded-xl border border-white/10 bg-white/5 px-5 py-4">
        <span className="flex items-center justify-center gap-2 text-sm font-medium text-orange-300">
          <Shield size={16} />
          Distractions Shielded
        </span>
        <span data-testid="blocked-line" className="text-sm text-white/70">
          {blocked} is blocked
        </span>
      </div>
      {/* A paused focus phase cannot be skipped: its break waits for the resume. */}
      <PhaseActions label="Start Break" onClick={v.status === 'paused' ? undefined : onStartBreak} colour="bg-orange-700 hover:bg-orange-800" onStop={onStop} />
      <p className="text-xs text-white/60">Switch to an allowed app to continue working</p>
    </Backdrop>
  );
}

function BreakRing({ v, length, size, color, emoji }: { v: Values; length: number; size: number; color: string; emoji: string }) {
  return (
    <ProgressRing progress={phaseProgress(length, v.remaining)} size={size} strokeWidth={2} color={color} resetKey={v.status}>
      <span className="text-3xl">{emoji}</span>
      <span data-testid="countdown" className="text-4xl font-light tabular-nums">
        {formatCountdown(v.remaining)}
      </span>
    </ProgressRing>
  );
}

function ShortBreakScreen({ v, onStartFocus, onStop }: { v: Values; onStartFocus: () => void; onStop: () => void }) {
  const next = v.session + 1;
  return (
    <Backdrop className="bg-gradient-to-br from-teal-950 via-slate-900 to-black backdrop-blur-xl">
      <BreakRing v={v} length={v.shortLength} size={220} color="rgba(45, 212, 191, 0.5)" emoji="☕" />
      <div className="flex flex-col gap-1">
        <h1 className="text-3xl font-semibold">Short Break</h1>
        <p className="text-sm text-teal-200/70">Breathe. Relax your eyes.</p>
      </div>
      <div className="grid w-full max-w-sm grid-cols-2 gap-4 rounded-xl border border-white/10 bg-white/5 p-4">
        <div className="flex flex-col items-center gap-1">
          <span className="text-xs uppercase tracking-widest text-white/60">Up Next</span>
          <span data-testid="up-next" className="flex items-center gap-1 text-sm font-medium">
            {next === v.perCycle ? (
              <>
                Final Push <Target size={14} className="text-teal-300" />
              </>
            ) : (
              `Session ${next}`
            )}
          </span>
        </div>
        <div className="flex flex-col items-center gap-2">
          <span className="text-xs uppercase tracking-widest text-white/60">Progress</span>
          <SessionDots current={v.session} total={v.perCycle} completed={v.completed} />
        </div>
      </div>
      <PhaseActions label="Start Focus" onClick={onStartFocus} colour="bg-teal-700 hover:bg-teal-800" onStop={onStop} />
    </Backdrop>
  );
}

function LongBreakScreen({ v, onStop }: { v: Values; onStop: () => void }) {
  return (
    <Backdrop className="bg-gradient-to-br from-indigo-950 via-slate-900 to-black backdrop-blur-xl">
      <div className="transition-transform duration-1000 hover:scale-105">
        <BreakRing v={v} length={v.longLength} size={240} color="rgba(167, 139, 250, 0.5)" emoji="🌴" />
      </div>
      <div className="flex flex-col gap-1">
        <h1 className="text-3xl font-semibold">Long Break</h1>
        <p className="text-sm text-violet-200/70">You've earned this. Disconnect completely.</p>
      </div>
      <div className="grid w-full max-w-sm grid-cols-3 gap-3">
        {[
          ['🚶', 'Walk'],
          ['💧', 'Hydrate'],
          ['🧘', 'Stretch'],
        ].map(([icon, label]) => (
          <div key={label} className="flex flex-col items-center gap-1 rounded-xl border border-white/10 bg-white/5 py-4">
            <span className="text-2xl">{icon}</span>
            <span className="text-xs text-white/70">{label}</span>
          </div>
        ))}
      </div>
      <DeliberateButton
        onClick={onStop}
        className="w-full max-w-sm rounded-xl py-3 text-sm font-medium text-white/70 transition-colors hover:bg-white/10 hover:text-white"
      >
        Skip &amp; Finish Early
      </DeliberateButton>
    </Backdrop>
  );
}

function CompletionScreen({ v, ended, onDone }: { v: Values; ended: boolean; onDone: () => void }) {
  return (
    <Backdrop
      className={
        ended
          ? 'bg-gradient-to-br from-neutral-900 via-neutral-950 to-black'
          : 'bg-gradient-to-br from-amber-950/90 via-neutral-900 to-black'
      }
    >
      {ended ? (
        <div className="flex h-24 w-24 items-center justify-center rounded-full bg-white/5">
          <Flag size={40} className="text-white/40" />
        </div>
      ) : (
        <div className="relative flex h-28 w-28 items-center justify-center">
          <div className="absolute inset-0 animate-pulse rounded-full bg-amber-500/20" />
          <Trophy size={48} className="relative animate-bounce text-amber-400" />
          <Sparkles size={18} className="absolute -right-1 top-0 animate-ping text-amber-300" />
          <PartyPopper size={18} className="absolute -left-2 bottom-2 animate-ping text-amber-300 [animation-delay:0.5s]" />
          <Star size={14} className="absolute -bottom-1 right-3 animate-ping text-amber-200 [animation-delay:0.3s]" />
        </div>
      )}
      <div className="flex flex-col gap-2">
        {ended ? (
          <h1 className="text-3xl font-semibold text-white">Session Ended</h1>
        ) : (
          <h1 className="bg-gradient-to-r from-amber-200 via-amber-400 to-orange-400 bg-clip-text text-3xl font-semibold text-transparent">
            Pomodoro Complete!
          </h1>
        )}
        <p className="text-sm text-white/60">{ended ? 'Great effort today.' : 'You crushed it today.'}</p>
      </div>
      <div className="grid w-full max-w-sm grid-cols-3 gap-4 rounded-xl border border-white/10 bg-white/5 p-5">
        <Stat label="Sessions">{v.completed}</Stat>
        <Stat label="Focused" className="text-emerald-400">
          {formatSessionTotal(v.focusTotal)}
        </Stat>
        <Stat label="Break" className="text-blue-400">
          {formatSessionTotal(v.breakTotal)}
        </Stat>
      </div>
      <DeliberateButton
        onClick={onDone}
        className="h-14 rounded-full bg-white px-12 text-base font-semibold text-black shadow-lg transition-transform hover:scale-105"
      >
        Done
      </DeliberateButton>
    </Backdrop>
  );
}

/** What a screen reader is told as the overlay changes phase: the title of the new screen. */
function phaseNews(v: Values): string {
  if (v.status === 'completed') return 'Session complete';
  if (v.status === 'break') return v.longBreak ? 'Long Break started' : 'Short Break started';
  return 'Focus Mode started';
}
