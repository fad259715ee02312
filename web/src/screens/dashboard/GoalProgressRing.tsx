import { ProgressRing } from '../../components/ui/progress-ring';
import { cn } from '../../lib/utils';
import { goalStage, type GoalStage } from './dashboard-data';
import { percentText } from '../../lib/format';

const STAGE_COLORS: Record<GoalStage, { from: string; to: string; text: string }> = {
  beginning: { from: '#ef4444', to: '#dc2626', text: 'text-red-500' },
  started: { from: '#f97316', to: '#ea580c', text: 'text-orange-500' },
  halfway: { from: '#eab308', to: '#ca8a04', text: 'text-amber-500' },
  almost: { from: '#0ea5e9', to: '#6366f1', text: 'text-sky-500' },
  complete: { from: '#10b981', to: '#059669', text: 'text-emerald-500' },
};

interface GoalProgressRingProps {
  percentage: number;
  isAchieved: boolean;
  size?: number;
}

const STROKE = 3;

/**
 * The ring's middle text and its size in pixels: the percentage (past 999 %
 * shown as ">999%"), as large as the design asks but never wider than the
 * inside of the ring, taking a character as 0.62 of the size.
 *   ringLabel(50, 48) → { text: "50%", px: 12 }   ringLabel(388, 30) → { text: "388%", px: 8 }
 */
export function ringLabel(percentage: number, size: number): { text: string; px: number } {
  const text = percentage >= 1000 ? '>999%' : percentText(percentage);
  const base = size <= 36 ? 9 : 12;
  const inside = size - 2 * STROKE - 4;
  return { text, px: Math.min(base, Math.floor((inside / (0.62 * text.length)) * 2) / 2) };
}

export function GoalProgressRing({ percentage, isAchieved, size = 48 }: GoalProgressRingProps) {
  const stage = goalStage(percentage, isAchieved);
  const colors = STAGE_COLORS[stage];
  const label = ringLabel(percentage, size);
  return (
    <ProgressRing
      progress={percentage}
      size={size}
      strokeWidth={STROKE}
      color={colors}
      trackClassName="stroke-secondary"
      hideEmpty
      style={{ filter: stage === 'complete' ? 'drop-shadow(0 0 3px rgba(16, 185, 129, 0.45))' : undefined }}
      data-stage={stage}
    >
      <span className={cn('whitespace-nowrap font-semibold leading-none', colors.text)} style={{ fontSize: label.px }}>
        {label.text}
      </span>
    </ProgressRing>
  );
}
