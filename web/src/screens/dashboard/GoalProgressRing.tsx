import { useId } from 'react';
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
  const gradientId = useId();
  const stage = goalStage(percentage, isAchieved);
  const colors = STAGE_COLORS[stage];
  const radius = (size - 3) / 2;
  const circumference = 2 * Math.PI * radius;
  const shown = Math.max(0, Math.min(100, percentage));

  return (
    <div
      className="relative shrink-0"
      style={{ width: size, height: size, filter: stage === 'complete' ? 'drop-shadow(0 0 3px rgba(16, 185, 129, 0.45))' : undefined }}
      data-stage={stage}
    >
      <svg width={size} height={size} className="-rotate-90">
        <defs>
          <linearGradient id={gradientId} x1="0%" y1="0%" x2="100%" y2="100%">
            <stop offset="0%" stopColor={colors.from} />
            <stop offset="100%" stopColor={colors.to} />
          </linearGradient>
        </defs>
        <circle cx={size / 2} cy={size / 2} r={radius} fill="none" strokeWidth={3} className="stroke-secondary" />
        {shown > 0 && (
        <circle
          cx={size / 2}
          cy={size / 2}
          r={radius}
          fill="none"
          stroke={`url(#${gradientId})`}
          strokeWidth={3}
          strokeLinecap="round"
          strokeDasharray={circumference}
          strokeDashoffset={circumference * (1 - shown / 100)}
        />
        )}
      </svg>
      <span
        className={cn(
          'absolute inset-0 flex items-center justify-center font-semibold',
          size <= 36 ? 'text-[9px]' : 'text-[12px]',
          colors.text,
        )}
      >
        {percentText(percentage)}
      </span>
    </div>
  );
}
