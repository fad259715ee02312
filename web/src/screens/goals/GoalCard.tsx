import { Check, Flame, Target } from 'lucide-react';
import { WeekStatusDots } from '../../components/ui/week-status-dots';
import { formatDuration, percentText } from '../../lib/format';
import type { HabitWithProgress } from '../../generated/contract';
import { GoalRow, type GoalActions } from '../goal-views/GoalRow';
import { WeekDot } from '../goal-views/WeekDot';
import { HABIT_WEEK } from './habit-status';

interface GoalCardProps extends GoalActions {
  entry: HabitWithProgress;
  onClick: () => void;
}

export function GoalCard({ entry, ...actions }: GoalCardProps) {
  const { goal, progress, currentStreak } = entry;
  const subline = [goal.targetDisplayName, goal.subTargetDisplayName, goal.period].filter(Boolean).join(' • ');
  const bar = progress.isAchieved ? 'bg-success' : progress.percentage >= 80 ? 'bg-warning' : 'bg-primary';
  // A daily goal counts nothing on a day off: say so rather than what is left.
  const todayStatus = goal.period === 'weekly' ? undefined : entry.weekStatuses[(new Date().getDay() + 6) % 7];
  const dayOff = todayStatus === 'inactive' ? 'Not active today' : todayStatus === 'rest' ? 'Rest day' : null;

  return (
    <GoalRow
      goalId={goal.id}
      name={goal.name}
      enabled={goal.enabled}
      tile={{ icon: <Target size={20} />, className: 'bg-primary/10 text-primary' }}
      badge={
        currentStreak > 0 && (
          <span className="flex shrink-0 items-center gap-0.5 rounded-full bg-orange-500/10 px-1.5 py-0.5 text-[10px] font-medium text-orange-500" data-testid="streak-pill">
            <Flame size={10} /> {currentStreak}
          </span>
        )
      }
      subline={subline}
      progress={{
        percentage: progress.percentage,
        side: dayOff ?? (progress.isAchieved ? 'Done' : `${formatDuration(progress.remainingMs)} left`),
        barClass: bar,
        tooltip: `${percentText(progress.percentage)} progress toward goal`,
      }}
      week={
        goal.period === 'weekly' ? (
          progress.isAchieved ? (
            <WeekDot className="bg-emerald-500 text-on-status" title="Met" mark={<Check size={12} />} />
          ) : (
            <WeekDot className="bg-sky-500 text-on-status" title="In progress" mark="◐" />
          )
        ) : (
          <WeekStatusDots statuses={entry.weekStatuses} percentages={entry.weekPercentages} {...HABIT_WEEK} />
        )
      }
      progressFrom="lg"
      {...actions}
    />
  );
}
