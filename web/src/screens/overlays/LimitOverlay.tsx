import { useEffect, useState } from 'react';
import { useCommand } from '../../hooks/useCommand';
import { shownText, percentText } from '../../lib/format';
import type { LimitBlock, LimitBlockedPayload } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { DeliberateButton } from './DeliberateButton';
import {
  extensionsUsed,
  formatLimitDuration,
  formatTimeWindow,
  MAX_EXTENSIONS,
  periodWord,
  resetWhen,
} from './format';
import { LimitProgressRing } from './ProgressRing';
import { Stat } from './Stat';

export type ShownBlock = Omit<LimitBlockedPayload, 'timeWindowStart' | 'timeWindowEnd'>;

interface TimeWindow {
  start?: number;
  end?: number;
}

function fromLimitBlock(block: LimitBlock): [ShownBlock, TimeWindow] {
  const { goal, progress } = block;
  return [
    {
      goalName: goal.name,
      goalId: goal.id,
      appName: block.appName,
      bundleId: block.bundleId,
      subApp: block.subApp ?? null,
      targetType: goal.targetType,
      targetDisplayName: goal.targetDisplayName,
      subTargetDisplayName: goal.subTargetDisplayName ?? null,
      limitMs: goal.limitMs,
      currentMs: progress.currentMs,
      percentage: progress.percentage,
      period: goal.period,
      allowExtensions: goal.allowExtensions,
    },
    { start: goal.timeWindowStart, end: goal.timeWindowEnd },
  ];
}

interface Blocked {
  block: ShownBlock;
  timeWindow: TimeWindow;
  /** Logged when this block's extensions fail to load. */
  extensionsFailure: string;
}

async function askCurrentBlock(): Promise<Blocked | null> {
  const answer = await window.tamrix.goals.getCurrentLimitBlock();
  if (!answer) return null;
  const [block, timeWindow] = fromLimitBlock(answer);
  return { block, timeWindow, extensionsFailure: 'Failed to fetch limit block info:' };
}

export function LimitOverlay() {
  // A block event is newer than the block asked for at start: it replaces it, and a later answer to that ask is dropped.
  const current = useCommand(askCurrentBlock, [], { failure: 'Failed to fetch limit block info:' });
  const shown = current.data;
  const extensions = useCommand(() => window.tamrix.goals.getExtensions(shown!.block.goalId), [shown], {
    initial: 0,
    enabled: !!shown?.block.allowExtensions,
    failure: shown?.extensionsFailure,
  });
  const extensionMinutes = extensions.data;
  const [extending, setExtending] = useState(false);
  const block = shown?.block ?? null;

  const { setData: setBlocked } = current;
  useEffect(() => {
    window.focus();
    return window.tamrix.goals.onLimitBlocked((payload) => {
      const { timeWindowStart, timeWindowEnd, ...next } = payload;
      setBlocked({
        block: next,
        timeWindow: { start: timeWindowStart ?? undefined, end: timeWindowEnd ?? undefined },
        extensionsFailure: 'Failed to fetch extensions:',
      });
      setExtending(false);
    });
  }, [setBlocked]);

  const extend = async () => {
    if (!block || extending) return;
    setExtending(true);
    try {
      extensions.setData(await window.tamrix.goals.extendLimit(block.goalId));
    } catch (error) {
      console.error('Failed to extend limit:', error);
      setExtending(false);
      return;
    }
    // The flag stays set until the next block arrives.
    window.tamrix.window.hideLimitOverlay().catch((error) => console.error('Failed to hide limit overlay:', error));
  };

  const openGoal = () => {
    if (!block) return;
    window.tamrix.window.showGoal(block.goalId).catch((error) => console.error('Failed to open goal:', error));
  };

  return (
    <div
      data-screen="LimitOverlay"
      className="flex h-screen w-screen flex-col items-center justify-between overflow-y-auto bg-gradient-to-br from-red-950/90 via-neutral-900 to-black p-10 text-center text-white backdrop-blur-xl"
    >
      {!shown ? (
        <div className="flex flex-1 flex-col items-center justify-center gap-4">
          {/* The ring turns only while the block is being asked for: afterwards only an event brings one. */}
          <div
            data-testid="limit-loading-ring"
            className={cn('h-10 w-10 rounded-full border-4 border-white/20 border-t-red-500', current.loading && 'animate-spin')}
          />
          <p className="text-sm text-white/60">Loading...</p>
        </div>
      ) : (
        <BlockView
          block={shown.block}
          timeWindow={shown.timeWindow}
          extensionMinutes={extensionMinutes}
          extending={extending}
          onExtend={extend}
          onOpenGoal={openGoal}
        />
      )}
    </div>
  );
}

interface BlockViewProps {
  block: ShownBlock;
  timeWindow: TimeWindow;
  extensionMinutes: number;
  extending: boolean;
  onExtend: () => void;
  onOpenGoal: () => void;
}

function BlockView({ block, timeWindow, extensionMinutes, extending, onExtend, onOpenGoal }: BlockViewProps) {
  const over = Math.max(0, block.currentMs - block.limitMs);
  const used = extensionsUsed(extensionMinutes);
  const word = periodWord(block.period);
  const blockedApp = shownText(block.subApp ? `${block.appName} (${block.subApp})` : block.appName);

  return (
    <>
      <div className="flex w-full flex-1 flex-col items-center justify-center gap-6">
        <LimitProgressRing progress={block.percentage} size={200} strokeWidth={8} color="#ef4444">
          <span className="text-4xl">{block.percentage >= 100 ? '!' : '⚠️'}</span>
          <span data-testid="limit-percentage" className="text-lg font-semibold text-red-400">
            {percentText(block.percentage)}
          </span>
        </LimitProgressRing>
        <div className="flex flex-col gap-1">
          <h1 className="text-4xl font-bold">Limit Reached</h1>
          <p data-testid="limit-target" className="text-lg text-white/80">
            {shownText(block.subTargetDisplayName ?? block.targetDisplayName)}
            {block.subTargetDisplayName && <span className="text-white/60"> in {shownText(block.targetDisplayName)}</span>}
          </p>
          {block.targetType === 'category' && <p className="text-sm text-white/50">({blockedApp})</p>}
        </div>
        <div className="grid w-full max-w-md grid-cols-3 gap-4 rounded-2xl border border-white/10 bg-white/5 p-5">
          <Stat label="Used" className="text-red-400">
            {formatLimitDuration(block.currentMs)}
          </Stat>
          <Stat label="Limit">
            {formatLimitDuration(block.limitMs)}
            {extensionMinutes > 0 && (
              <>
                {' '}
                <span className="text-sm text-amber-400">+{extensionMinutes}m</span>
              </>
            )}
          </Stat>
          <Stat label="Over" className="text-orange-400">
            +{formatLimitDuration(over)}
          </Stat>
        </div>
        <div className="flex flex-col gap-1 text-sm text-white/60">
          <p>Screen Time: {shownText(block.goalName)}</p>
          {timeWindow.start !== undefined && timeWindow.end !== undefined && (
            <p data-testid="limit-window" className="text-amber-400">
              Limit enforced: {formatTimeWindow(timeWindow.start, timeWindow.end)}
            </p>
          )}
          <p>Limit resets {resetWhen(block.period)}</p>
        </div>
      </div>

      <div className="flex flex-col items-center gap-4 pt-6">
        {block.allowExtensions &&
          (used < MAX_EXTENSIONS ? (
            <div className="flex items-center gap-2">
              <DeliberateButton
                data-testid="extend"
                onClick={onExtend}
                disabled={extending}
                className="rounded-full border border-white/20 px-6 py-2.5 text-sm font-medium text-white/90 transition-colors hover:bg-white/10 disabled:opacity-50"
              >
                {extending ? 'Extending...' : '+5 more minutes'}
              </DeliberateButton>
              {used > 0 && (
                <span className="text-xs text-amber-400">
                  ({used}/{MAX_EXTENSIONS} used)
                </span>
              )}
            </div>
          ) : (
            <p data-testid="no-extensions" className="text-sm text-white/50">
              No more extensions available {word}
            </p>
          ))}
        <DeliberateButton onClick={onOpenGoal} className="text-sm text-white/50 underline-offset-4 hover:text-white hover:underline">
          Adjust goal settings
        </DeliberateButton>
      </div>
    </>
  );
}
