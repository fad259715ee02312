import { Clock } from 'lucide-react';
import { useCallback, useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import { useCommand } from '../../hooks/useCommand';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { Button } from '../../components/ui/button';
import { useAppContext } from '../../context/AppContext';
import type { PomodoroAllowedTarget, PomodoroCustomApp, PomodoroState, TrackedApp } from '../../generated/contract';
import { AllowedAccessPicker } from './AllowedAccessPicker';
import {
  clearTargetsOfType,
  configFromState,
  readStoredConfig,
  toggleTarget,
  writeStoredConfig,
  type PomodoroConfig,
} from './config';
import { PomodoroTimerFace } from './PomodoroTimerFace';
import { TimerConfigPopover } from './TimerConfigPopover';

export function PomodoroPage() {
  const navigate = useNavigate();
  const { loadTodaySummary } = useAppContext();
  const { data: trackedApps } = useCommand(() => window.tamrix.tracker.getAllApps(), [], {
    initial: [] as TrackedApp[],
    failure: 'Failed to load tracked apps:',
  });

  useEffect(() => {
    void loadTodaySummary();
    return window.tamrix.pomodoro.onNavigate(() => void loadTodaySummary());
  }, [loadTodaySummary]);

  return (
    <PomodoroView onBack={() => navigate(-1)} onHistory={() => navigate('/pomodoro/history')} trackedApps={trackedApps} />
  );
}

/** The stored configuration: read once, every change written back at once. */
function useStoredConfig() {
  const [config, setConfig] = useState<PomodoroConfig>(readStoredConfig);
  const update = useCallback((change: (current: PomodoroConfig) => PomodoroConfig) => {
    setConfig((current) => {
      const next = change(current);
      writeStoredConfig(next);
      return next;
    });
  }, []);
  return [config, update] as const;
}

interface PomodoroViewProps {
  onBack: () => void;
  onHistory: () => void;
  trackedApps: TrackedApp[];
}

export function PomodoroView({ onBack, onHistory, trackedApps }: PomodoroViewProps) {
  const [config, updateConfig] = useStoredConfig();
  // A pomodoro started elsewhere (or earlier) shows its own lengths and allow list.
  const followConfig = useCallback(
    (next: PomodoroState | null) => {
      if (next && next.status !== 'idle') updateConfig(() => configFromState(next));
    },
    [updateConfig],
  );
  const { data: state, setData: setState } = useCommand(() => window.tamrix.pomodoro.getState(), [], {
    failure: 'Failed to load pomodoro settings',
    onAnswer: followConfig,
  });
  const { data: customApps, setData: setCustomApps } = useCommand(() => window.tamrix.pomodoro.getCustomApps(), [], {
    initial: [] as PomodoroCustomApp[],
    failure: 'Failed to load custom apps',
  });
  const [selecting, setSelecting] = useState(false);
  const [configOpen, setConfigOpen] = useState(false);

  useEffect(
    () =>
      window.tamrix.pomodoro.onStateChange((next) => {
        setState(next);
        followConfig(next);
      }),
    [setState, followConfig],
  );

  const status = state?.status;
  const running = status === 'running';
  const paused = status === 'paused';
  const onBreak = status === 'break';
  const active = running || paused || onBreak;

  const keep = (command: () => Promise<PomodoroState>, failure: string) => () => {
    command().then(setState, (error) => console.error(failure, error));
  };

  const start = async () => {
    try {
      await window.tamrix.pomodoro.start(config);
    } catch (error) {
      console.error('Failed to start pomodoro:', error);
      return;
    }
    window.tamrix.window.hide().catch((error) => console.error('Failed to hide window:', error));
  };

  const stop = () => {
    window.tamrix.pomodoro.stop().catch((error) => console.error('Failed to stop pomodoro:', error));
  };

  const addCustomApp = async () => {
    if (selecting) return;
    setSelecting(true);
    try {
      const picked = await window.tamrix.pomodoro.selectCustomApp();
      if (picked) {
        const stored = await window.tamrix.pomodoro.addCustomApp(picked.bundleId, picked.appName, picked.appPath);
        setCustomApps((list) =>
          list.some((a) => a.bundleId === stored.bundleId)
            ? list.map((a) => (a.bundleId === stored.bundleId ? stored : a))
            : [...list, stored],
        );
      }
    } catch (error) {
      console.error('Failed to select app from system', error);
    } finally {
      setSelecting(false);
    }
  };

  const removeCustomApp = async (bundleId: string) => {
    try {
      await window.tamrix.pomodoro.removeCustomApp(bundleId);
    } catch (error) {
      console.error('Failed to remove custom app', error);
      return;
    }
    setCustomApps((list) => list.filter((a) => a.bundleId !== bundleId));
    updateConfig((c) => ({
      ...c,
      allowedTargets: c.allowedTargets.filter((t) => !(t.type === 'app' && t.value === bundleId)),
    }));
  };

  const onToggleTarget = (target: PomodoroAllowedTarget) =>
    updateConfig((c) => ({ ...c, allowedTargets: toggleTarget(c.allowedTargets, target) }));
  const onClearType = (type: PomodoroAllowedTarget['type']) =>
    updateConfig((c) => ({ ...c, allowedTargets: clearTargetsOfType(c.allowedTargets, type) }));

  return (
    <div data-screen="PomodoroPage" className="flex h-full flex-col">
      {/* The timer is its own title for the eye; a reader needs the screen's heading. */}
      <h1 className="sr-only">Pomodoro</h1>
      <ScreenHeader onBack={onBack} round backTitle="Back">
        <TimerConfigPopover
          config={config}
          onChange={(key, value) => updateConfig((c) => ({ ...c, [key]: value }))}
          active={active}
          open={configOpen}
          onOpenChange={setConfigOpen}
        />
        <Button variant="ghost" size="sm" className="no-drag gap-2" onClick={onHistory}>
          <Clock size={16} />
          History
        </Button>
      </ScreenHeader>
      <div className="grid flex-1 grid-cols-1 gap-6 px-8 pb-8 lg:grid-cols-2">
        <PomodoroTimerFace
          state={state}
          focusSeconds={config.durationSeconds}
          active={active}
          running={running}
          paused={paused}
          onBreak={onBreak}
          allowedTargets={config.allowedTargets}
          onStart={start}
          onStop={stop}
          onPause={keep(() => window.tamrix.pomodoro.pause(), 'Failed to pause pomodoro:')}
          onResume={keep(() => window.tamrix.pomodoro.resume(), 'Failed to resume pomodoro:')}
          onSkipBreak={keep(() => window.tamrix.pomodoro.skipBreak(), 'Failed to skip break:')}
        />
        <AllowedAccessPicker
          active={active}
          allowedTargets={config.allowedTargets}
          trackedApps={trackedApps}
          customApps={customApps}
          onToggleTarget={onToggleTarget}
          onClearType={onClearType}
          onAddCustomApp={addCustomApp}
          onRemoveCustomApp={removeCustomApp}
          selecting={selecting}
        />
      </div>
    </div>
  );
}
