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

export function GoalProgressRing({ percentage, isAchieved, size = 48 }: GoalProgressRingProps) {
  const stage = goalStage(percentage, isAchieved);
  const colors = STAGE_COLORS[stage];
  return (
    <ProgressRing
      progress={percentage}
      size={size}
      strokeWidth={3}
      color={colors}
      trackClassName="stroke-secondary"
      hideEmpty
      style={{ filter: stage === 'complete' ? 'drop-shadow(0 0 3px rgba(16, 185, 129, 0.45))' : undefined }}
      data-stage={stage}
    >
      <span className={cn('font-semibold', size <= 36 ? 'text-[9px]' : 'text-[12px]', colors.text)}>{percentText(percentage)}</span>
    </ProgressRing>
  );
}
