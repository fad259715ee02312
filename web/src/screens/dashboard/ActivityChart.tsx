import { memo, useMemo, type ComponentProps } from 'react';
import { categoryColors } from '../../lib/categories';
import { formatDuration, shownText } from '../../lib/format';
import { preloadable } from '../../lib/preloadable';
import { useKeptParts } from '../../lib/shared-records';
import { cn } from '../../lib/utils';
import {
  categoryTotals,
  chartEntries,
  chartSeries,
  chartTitle,
  type ChartBuckets,
  type ChartEntry,
  valueOf,
} from './chart-data';

interface ActivityChartProps {
  activityData: ChartBuckets;
  hiddenCategories: Set<string>;
  onToggleCategory: (category: string) => void;
  isHourlyView: boolean;
  startDate: string;
  endDate: string;
}

// The chart library is most of the page's weight: the bars come after the rest of the dashboard.
const plot = preloadable<ComponentProps<typeof import('./ActivityPlot').default>>(() =>
  import('./ActivityPlot').then((module) => module.default),
);
const Plot = plot.Component;
/** Fetches the chart's code, once; the dashboard shown afterwards draws its bars with its rows. */
export const preloadActivityPlot = plot.preload;

export const ActivityChart = memo(function ActivityChart({ activityData, hiddenCategories, onToggleCategory, isHourlyView, startDate, endDate }: ActivityChartProps) {
  const totals = useMemo(() => categoryTotals(activityData), [activityData]);
  // A reload that moved no bar hands Recharts the same data, which it does not lay out again.
  const entries = useKeptParts(
    useMemo(
      () => chartEntries(activityData, hiddenCategories, isHourlyView, startDate, endDate),
      [activityData, hiddenCategories, isHourlyView, startDate, endDate],
    ),
  );
  const series = useKeptParts(useMemo(() => chartSeries(totals), [totals]));
  const pills = totals.slice(0, 4).map(([category]) => category);

  return (
    <div className="flex h-full flex-col gap-3" data-testid="activity-chart">
      <div className="flex flex-wrap items-center justify-between gap-2">
        <h2 className="text-sm font-semibold">{chartTitle(startDate, endDate)}</h2>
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
      <div className="min-h-[140px] flex-1" role="figure" aria-label={chartTitle(startDate, endDate)}>
        <Plot entries={entries} series={series} isHourlyView={isHourlyView} />
      </div>
      <ChartFigures title={chartTitle(startDate, endDate)} entries={entries} categories={series} />
    </div>
  );
});

/** The bars' figures as a table for a screen reader: the chart shows them only on hover. */
function ChartFigures({ title, entries, categories }: { title: string; entries: ChartEntry[]; categories: string[] }) {
  const filled = entries.filter((entry) => categories.some((c) => valueOf(entry, c) > 0));
  return (
    <table className="sr-only" aria-label={title}>
      <tbody>
        {filled.map((entry) => (
          <tr key={entry.label + entry.tooltipLabel}>
            <th scope="row">{entry.tooltipLabel}</th>
            <td>
              {categories
                .filter((c) => valueOf(entry, c) > 0)
                .map((c) => `${shownText(c)} ${formatDuration(valueOf(entry, c))}`)
                .join(', ')}
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
