import { Brain, Clock, Info, Minus, TrendingDown, TrendingUp } from 'lucide-react';
import { useState } from 'react';
import { Badge } from '../../components/ui/badge';
import { Card } from '../../components/ui/card';
import { formatDurationShort } from '../../lib/format';
import { LOAD_LEVELS, scoreLabel } from '../../lib/scores';
import type { ContextSwitchStats, ProductivityScore } from '../../generated/contract';
import { openedLater } from '../../lib/preloadable';
import { cn } from '../../lib/utils';
import { classMs, classShares, PRODUCTIVITY_CLASSES, type ProductivityClass } from './dashboard-data';

const BreakdownDialog = openedLater(() => import('./BreakdownDialog').then((module) => module.BreakdownDialog));

interface StatCardsProps {
  totalToday: number;
  productivityScore: ProductivityScore | null;
  contextSwitchStats: ContextSwitchStats | null;
  onDeepBlocksClick: () => void;
  onProductivityClick: (c: ProductivityClass) => void;
}

const SEGMENT_CLASSES: Record<ProductivityClass, string> = {
  productive: 'bg-success',
  neutral: 'bg-primary/30',
  distracting: 'bg-destructive',
};

const CLASS_WORDS: Record<ProductivityClass, string> = {
  productive: 'Productive',
  neutral: 'Neutral',
  distracting: 'Distracting',
};

/**
 * The headline (total active time, with `children` beside it) and, below it,
 * the score and context-switch cards when there is something to show.
 */
export function StatCards({
  totalToday,
  productivityScore,
  contextSwitchStats,
  onDeepBlocksClick,
  onProductivityClick,
  children,
}: StatCardsProps & { children?: React.ReactNode }) {
  const [breakdownOpen, setBreakdownOpen] = useState(false);
  const score = productivityScore && productivityScore.totalMs > 0 ? productivityScore : null;
  const switches = contextSwitchStats && contextSwitchStats.switchCount > 0 ? contextSwitchStats : null;

  return (
    <div className="flex flex-col gap-4" data-testid="stat-cards">
      <div className="flex flex-wrap items-start justify-between gap-4">
        <div className="flex flex-col">
          <div className="text-4xl font-bold tracking-tight" data-testid="total-active">
            {formatDurationShort(totalToday)}
          </div>
          <div className="mt-1 flex items-center gap-2 text-sm text-muted-foreground">
            <span className="relative flex h-2 w-2" title="Actively tracking">
              <span className="absolute inline-flex h-full w-full animate-ping rounded-full bg-success opacity-60" />
              <span className="relative inline-flex h-2 w-2 rounded-full bg-success" />
            </span>
            Total Active Time
          </div>
        </div>
        {children}
      </div>

      {(score || switches) && (
        <div className="grid grid-cols-1 gap-4 @2xl:grid-cols-[minmax(0,3fr)_minmax(0,2fr)]">
          {score && (
            <Card className="flex items-center justify-between gap-5 p-5" data-testid="score-block">
              <ScoreNumber score={score} onOpenBreakdown={() => setBreakdownOpen(true)} />
              <ClassShares score={score} onProductivityClick={onProductivityClick} />
              {score.breakdown && (
                <BreakdownDialog open={breakdownOpen} onOpenChange={setBreakdownOpen} breakdown={score.breakdown} />
              )}
            </Card>
          )}
          {switches && (
            <Card className={cn('flex flex-col justify-center gap-2 p-5', !score && 'col-start-2')} data-testid="switch-block">
              <SwitchStats stats={switches} onDeepBlocksClick={onDeepBlocksClick} />
            </Card>
          )}
        </div>
      )}
    </div>
  );
}

function ScoreNumber({ score, onOpenBreakdown }: { score: ProductivityScore; onOpenBreakdown: () => void }) {
  const label = scoreLabel(score.label);
  const rounded = Math.round(score.score);
  const change = score.changeFromPrevious;
  const ChangeIcon = change === undefined ? null : change > 0 ? TrendingUp : change < 0 ? TrendingDown : Minus;
  const changeColor = change === undefined ? '' : change > 0 ? 'text-success' : change < 0 ? 'text-destructive' : 'text-muted-foreground';

  return (
    <div className="flex flex-col items-start gap-1.5">
      <div className="flex items-center gap-2">
        {score.breakdown ? (
          <button
            type="button"
            title="Click to view breakdown"
            aria-label={`Productivity score ${rounded}`}
            onClick={onOpenBreakdown}
            className={cn('text-4xl font-bold leading-none hover:opacity-80', label.color)}
            data-testid="score"
          >
            {rounded}
          </button>
        ) : (
          <span className={cn('text-4xl font-bold leading-none', label.color)} data-testid="score">
            {rounded}
          </span>
        )}
        {ChangeIcon && (
          <span className={cn('flex items-center gap-0.5 text-xs font-medium', changeColor)} title="vs yesterday" data-testid="score-change">
            <ChangeIcon size={14} />
            {Math.abs(change!)}
          </span>
        )}
      </div>
      <div className="flex flex-col items-start gap-1">
        <Badge size="sm" tone={label.tone}>
          {label.text} Productivity
        </Badge>
        {score.breakdown && (
          <button
            type="button"
            onClick={onOpenBreakdown}
            className="flex items-center gap-1 text-xs text-muted-foreground hover:text-foreground"
          >
            <Info size={12} />
            View breakdown
          </button>
        )}
      </div>
    </div>
  );
}

function ClassShares({ score, onProductivityClick }: { score: ProductivityScore; onProductivityClick: (c: ProductivityClass) => void }) {
  const shares = classShares(score);
  return (
    <div className="flex flex-col gap-2">
      <div className="flex h-3 w-48 overflow-hidden rounded-full bg-secondary" data-testid="class-bar">
        {PRODUCTIVITY_CLASSES.filter((c) => shares[c] > 0).map((c) => (
          <button
            key={c}
            type="button"
            title={`${CLASS_WORDS[c]}: ${formatDurationShort(classMs(score, c))} - Click to view`}
            onClick={() => onProductivityClick(c)}
            className={cn('h-full hover:opacity-80', SEGMENT_CLASSES[c])}
            style={{ width: `${shares[c]}%` }}
          />
        ))}
      </div>
      <div className="flex w-48 justify-between">
        {PRODUCTIVITY_CLASSES.map((c) => (
          <button
            key={c}
            type="button"
            title={`View ${c} apps`}
            onClick={() => onProductivityClick(c)}
            className="flex flex-col items-center rounded-md px-1.5 py-0.5 hover:bg-secondary"
            data-testid={`share-${c}`}
          >
            <span className="text-sm font-semibold">{shares[c]}%</span>
            <span className="text-[10px] text-muted-foreground">{CLASS_WORDS[c]}</span>
          </button>
        ))}
      </div>
    </div>
  );
}

function SwitchStats({ stats, onDeepBlocksClick }: { stats: ContextSwitchStats; onDeepBlocksClick: () => void }) {
  const level = LOAD_LEVELS[stats.loadLevel as keyof typeof LOAD_LEVELS] ?? LOAD_LEVELS.low;
  const LevelIcon = level.icon;
  return (
    <>
      <div className="flex items-baseline gap-1.5">
        <span className={cn('text-2xl font-bold', level.color)} data-testid="switch-count">
          {stats.switchCount}
        </span>
        <span className="text-sm text-muted-foreground">switches</span>
      </div>
      <div className="flex flex-wrap items-center gap-2 text-xs">
        <Badge size="inherit" tone={level.tone} className="flex items-center gap-1" title={level.tooltip}>
          <LevelIcon size={14} />
          {level.text}
        </Badge>
        <span className="flex items-center gap-1 text-muted-foreground" title="Average session duration">
          <Clock size={12} />
          avg {formatDurationShort(stats.avgSessionMs)}
        </span>
        {stats.deepWorkBlocks > 0 && (
          <button
            type="button"
            title="Click to see deep work sessions (>15 min)"
            onClick={onDeepBlocksClick}
            className="flex items-center gap-1 rounded-full bg-success/10 px-2 py-0.5 font-medium text-success hover:bg-success/20"
          >
            <Brain size={12} />
            {stats.deepWorkBlocks} deep blocks
          </button>
        )}
      </div>
    </>
  );
}
