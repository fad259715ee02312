import { Check, MonitorSmartphone, X } from 'lucide-react';
import { WeekStatusDots } from '../../components/ui/week-status-dots';
import { formatDuration, percentText } from '../../lib/format';
import type { GoalWithWeekProgress } from '../../generated/contract';
import { GoalRow } from '../goal-views/GoalRow';
import { WeekDot } from '../goal-views/WeekDot';

interface LimitCardProps {
  entry: GoalWithWeekProgress;
  onClick: () => void;
  onToggle: () => void;
  onEdit: () => void;
  onDelete: () => void;
}

export function LimitCard({ entry, onClick, onToggle, onEdit, onDelete }: LimitCardProps) {
  const { goal, progress } = entry;
  const subline = `${formatDuration(goal.limitMs)} ${goal.period}${goal.subTargetDisplayName ? ` • ${goal.subTargetDisplayName}` : ''}`;
  const bar = progress.isExceeded ? 'bg-destructive' : progress.percentage >= 80 ? 'bg-warning' : 'bg-primary';

  let week = null;
  if (goal.period === 'weekly') {
    week = progress.isExceeded ? (
      <WeekDot className="bg-destructive text-on-status" title="Exceeded" mark={<X size={12} />} />
    ) : progress.percentage >= 100 ? (
      <WeekDot className="bg-emerald-500 text-on-status" title="Met" mark={<Check size={12} />} />
    ) : (
      <WeekDot className="bg-sky-500 text-on-status" title="In progress" mark="◐" />
    );
  } else if (entry.weekStatuses.length > 0) {
    week = <WeekStatusDots statuses={entry.weekStatuses} percentages={entry.weekPercentages} />;
  }

  return (
    <GoalRow
      goalId={goal.id}
      name={goal.name}
      enabled={goal.enabled}
      tile={{ icon: <MonitorSmartphone size={20} />, className: 'bg-orange-500/10 text-orange-600' }}
      subline={subline}
      progress={{
        percentage: progress.percentage,
        percentClass: progress.isExceeded ? 'text-destructive' : 'text-muted-foreground',
        side: progress.remainingMs > 0 ? `${formatDuration(progress.remainingMs)} left` : 'Over',
        barClass: bar,
        tooltip: `${percentText(progress.percentage)} of limit used`,
      }}
      week={week}
      progressFrom="md"
      onClick={onClick}
      onToggle={onToggle}
      onEdit={onEdit}
      onDelete={onDelete}
    />
  );
}
