import { memo, useCallback, useMemo } from 'react';
import { Bar, BarChart, ResponsiveContainer, Tooltip, XAxis, YAxis, type TooltipContentProps } from 'recharts';
import type { NameType, ValueType } from 'recharts/types/component/DefaultTooltipContent';
import { categoryColors } from '../../lib/categories';
import { formatDuration, shownText } from '../../lib/format';
import { valueOf, type ChartEntry } from './chart-data';

// Recharts compares its props by reference: objects made anew on each render
// would have it lay out and draw the whole chart again.
const AXIS_TICK = { fontSize: 10, fill: 'hsl(var(--muted-foreground))' };
const MARGIN = { top: 4, right: 12, bottom: 0, left: 12 };
const CURSOR = { fill: 'hsl(var(--muted) / 0.5)' };
const TOP_RADIUS = 4;

/** One segment of a bar; the top series has its two upper corners rounded. */
function segmentPath(x: number, y: number, width: number, height: number, rounded: boolean): string {
  const r = rounded ? Math.min(TOP_RADIUS, width / 2, height / 2) : 0;
  if (r <= 0) return `M ${x},${y} h ${width} v ${height} h ${-width} Z`;
  return (
    `M ${x},${y + r} A ${r},${r},0,0,1,${x + r},${y} L ${x + width - r},${y} ` +
    `A ${r},${r},0,0,1,${x + width},${y + r} L ${x + width},${y + height} L ${x},${y + height} Z`
  );
}

interface StackProps {
  x?: number;
  y?: number;
  width?: number;
  height?: number;
  payload?: ChartEntry;
}

/**
 * The bars are one Recharts series of each bar's total, each drawn as its
 * categories stacked bottom-up in series order: one series per category
 * costs Recharts a layout pass per series on every change of the data.
 */
function stackShape(series: readonly string[]) {
  const top = series[series.length - 1];
  return function StackedBar({ x = 0, y = 0, width = 0, height = 0, payload }: StackProps) {
    const total = payload ? series.reduce((sum, category) => sum + valueOf(payload, category), 0) : 0;
    if (!payload || total <= 0 || height <= 0) return <g />;
    let bottom = y + height;
    return (
      <g>
        {series.map((category) => {
          const value = valueOf(payload, category);
          if (value <= 0) return null;
          const h = (height * value) / total;
          bottom -= h;
          return <path key={category} className="recharts-rectangle" fill={categoryColors(category).hex} d={segmentPath(x, bottom, width, h, category === top)} />;
        })}
      </g>
    );
  };
}

interface ActivityPlotProps {
  entries: ChartEntry[];
  series: readonly string[];
  isHourlyView: boolean;
}

/** The bars of the activity chart: the chart library, loaded apart from the dashboard. */
const ActivityPlot = memo(function ActivityPlot({ entries, series, isHourlyView }: ActivityPlotProps) {
  const rangeTick = useCallback((_value: unknown, index: number) => entries[index]?.displayLabel ?? '', [entries]);
  const total = useCallback((entry: ChartEntry) => series.reduce((sum, category) => sum + valueOf(entry, category), 0), [series]);
  const shape = useMemo(() => stackShape(series), [series]);
  const tooltip = useCallback((props: TooltipContentProps<ValueType, NameType>) => <ChartTooltip {...props} series={series} />, [series]);

  return (
    <ResponsiveContainer width="100%" height="100%" minHeight={140}>
      <BarChart data={entries} barCategoryGap={2} margin={MARGIN}>
        <XAxis
          dataKey="label"
          tick={AXIS_TICK}
          tickLine={false}
          axisLine={false}
          interval={isHourlyView ? 2 : 0}
          tickFormatter={isHourlyView ? undefined : rangeTick}
        />
        <YAxis hide />
        <Tooltip content={tooltip} cursor={CURSOR} isAnimationActive={false} />
        {series.length > 0 && <Bar dataKey={total} shape={shape} isAnimationActive={false} />}
      </BarChart>
    </ResponsiveContainer>
  );
});

export default ActivityPlot;

function ChartTooltip({ active, payload, series }: TooltipContentProps<ValueType, NameType> & { series: readonly string[] }) {
  if (!active || !payload?.length) return null;
  const entry = payload[0].payload as ChartEntry;
  const title = entry.tooltipLabel || entry.displayLabel || '';
  const lines = series.filter((category) => valueOf(entry, category) > 0);
  return (
    <div className="rounded-md border bg-popover px-3 py-2 text-xs text-popover-foreground shadow-md">
      {title && <div className="mb-1 font-medium">{title}</div>}
      {lines.map((category) => (
        <div key={category} className="flex items-center gap-2">
          <span className="h-2 w-2 rounded-full" style={{ backgroundColor: categoryColors(category).hex }} />
          <span>{shownText(category)}</span>
          <span className="ml-auto pl-3 font-medium">{formatDuration(valueOf(entry, category))}</span>
        </div>
      ))}
    </div>
  );
}
