import { useMemo } from 'react';
import { Bar, BarChart, ResponsiveContainer, Tooltip, XAxis, YAxis, type TooltipContentProps } from 'recharts';
import type { NameType, ValueType } from 'recharts/types/component/DefaultTooltipContent';
import { categoryColors } from '../../lib/categories';
import { formatDuration, shownText } from '../../lib/format';
import { cn } from '../../lib/utils';
import {
  categoryTotals,
  chartEntries,
  chartSeries,
  chartTitle,
  type ChartBuckets,
  type ChartEntry,
} from './chart-data';

interface ActivityChartProps {
  activityData: ChartBuckets;
  hiddenCategories: Set<string>;
  onToggleCategory: (category: string) => void;
  isHourlyView: boolean;
  startDate: string;
  endDate: string;
}

const AXIS_TICK = { fontSize: 10, fill: 'hsl(var(--muted-foreground))' };

export function ActivityChart({ activityData, hiddenCategories, onToggleCategory, isHourlyView, startDate, endDate }: ActivityChartProps) {
  const totals = useMemo(() => categoryTotals(activityData), [activityData]);
  const series = useMemo(() => chartSeries(totals), [totals]);
  const entries = useMemo(
    () => chartEntries(activityData, hiddenCategories, isHourlyView, startDate, endDate),
    [activityData, hiddenCategories, isHourlyView, startDate, endDate],
  );
  const pills = totals.slice(0, 4).map(([category]) => category);

  return (
    <div className="flex h-full flex-col gap-3" data-testid="activity-chart">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h3 className="text-sm font-semibold">{chartTitle(startDate, endDate)}</h3>
        <div className="flex flex-wrap gap-1.5">
          {pills.map((category) => {
            const hidden = hiddenCategories.has(category);
            return (
              <button
                key={category}
                type="button"
                onClick={() => onToggleCategory(category)}
                aria-pressed={!hidden}
                className={cn(
                  'flex items-center gap-1.5 rounded-full border px-2 py-0.5 text-[11px] font-medium transition-opacity hover:bg-secondary',
                  hidden && 'line-through opacity-40',
                )}
                data-testid="category-pill"
              >
                <span className={cn('h-2 w-2 rounded-full', categoryColors(category).bar)} />
                {shownText(category)}
              </button>
            );
          })}
        </div>
      </div>
      <div className="min-h-[140px] flex-1">
        <ResponsiveContainer width="100%" height="100%" minHeight={140}>
          <BarChart data={entries} barCategoryGap={2} margin={{ top: 4, right: 12, bottom: 0, left: 12 }}>
            <XAxis
              dataKey="label"
              tick={AXIS_TICK}
              tickLine={false}
              axisLine={false}
              interval={isHourlyView ? 2 : 0}
              tickFormatter={isHourlyView ? undefined : (_value, index) => entries[index]?.displayLabel ?? ''}
            />
            <YAxis hide />
            <Tooltip content={ChartTooltip} cursor={{ fill: 'hsl(var(--muted) / 0.5)' }} isAnimationActive={false} />
            {series.map((category, index) => (
              <Bar
                key={category}
                dataKey={category}
                stackId="activity"
                fill={categoryColors(category).hex}
                radius={index === series.length - 1 ? [4, 4, 0, 0] : 0}
                isAnimationActive={false}
              />
            ))}
          </BarChart>
        </ResponsiveContainer>
      </div>
    </div>
  );
}

function ChartTooltip({ active, payload }: TooltipContentProps<ValueType, NameType>) {
  if (!active || !payload?.length) return null;
  const entry = payload[0].payload as ChartEntry;
  const title = entry.tooltipLabel || entry.displayLabel || '';
  const lines = payload.filter((item) => typeof item.value === 'number' && item.value > 0);
  return (
    <div className="rounded-md border bg-popover px-3 py-2 text-xs text-popover-foreground shadow-md">
      {title && <div className="mb-1 font-medium">{title}</div>}
      {lines.map((item) => (
        <div key={String(item.dataKey)} className="flex items-center gap-2">
          <span className="h-2 w-2 rounded-full" style={{ backgroundColor: item.color }} />
          <span>{shownText(String(item.dataKey))}</span>
          <span className="ml-auto pl-3 font-medium">{formatDuration(Number(item.value))}</span>
        </div>
      ))}
    </div>
  );
}
