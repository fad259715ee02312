import { memo, useEffect, useLayoutEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent } from 'react';
import { categoryColors } from '../../lib/categories';
import { formatDuration, shownText } from '../../lib/format';
import { valueOf, type ChartEntry } from './chart-data';

/**
 * The bars of the activity chart, drawn as one SVG of the page's own. A chart
 * library did this before at about 400 KB of script and 15 MiB of the page
 * process, for one series of bars, a row of labels and a tooltip; the figures
 * are the same: each bar its categories stacked bottom-up in series order,
 * the height scaled to a rounded maximum (`roundedMaximum`).
 */

const MARGIN = { top: 4, right: 12, left: 12 };
// The labels' row under the bars.
const AXIS_HEIGHT = 30;
// Between two bars; each bar keeps half of it on either side.
const BAR_GAP = 4;
const TOP_RADIUS = 4;
const TOOLTIP_OFFSET = 10;

/**
 * The top of the bars' scale for a tallest bar of `max`: the last of five
 * evenly spaced round figures from 0 that reach it, the step a multiple of a
 * twentieth of its power of ten (a tenth below 10).
 *
 *   roundedMaximum(8_400_000) → 10_000_000    roundedMaximum(7) → 8    roundedMaximum(0) → 4
 */
export function roundedMaximum(max: number, steps = 4): number {
  if (!(max > 0)) return steps;
  const rough = max / steps;
  const digits = Math.floor(Math.log10(rough)) + 1;
  const power = 10 ** digits;
  // Twentieths (tenths below 10) of the power, as a whole count, so that an exact step stays exact.
  const parts = digits !== 1 ? 20 : 10;
  for (let count = Math.ceil((rough * parts) / power); ; count++) {
    const step = (count * power) / parts;
    if (Math.ceil(max / step) <= steps) return step * steps;
  }
}

/** One segment of a bar; the top series has its two upper corners rounded. */
function segmentPath(x: number, y: number, width: number, height: number, rounded: boolean): string {
  const r = rounded ? Math.min(TOP_RADIUS, width / 2, height / 2) : 0;
  if (r <= 0) return `M ${x},${y} h ${width} v ${height} h ${-width} Z`;
  return (
    `M ${x},${y + r} A ${r},${r},0,0,1,${x + r},${y} L ${x + width - r},${y} ` +
    `A ${r},${r},0,0,1,${x + width},${y + r} L ${x + width},${y + height} L ${x},${y + height} Z`
  );
}

interface ActivityPlotProps {
  entries: ChartEntry[];
  series: readonly string[];
  isHourlyView: boolean;
}

/** The size of the element, followed as it changes; zero before it is laid out. */
function useSize() {
  const ref = useRef<HTMLDivElement>(null);
  const [size, setSize] = useState({ width: 0, height: 0 });
  useLayoutEffect(() => {
    const element = ref.current;
    if (!element) return;
    const measure = () => {
      const { width, height } = element.getBoundingClientRect();
      setSize((current) => (current.width === width && current.height === height ? current : { width, height }));
    };
    measure();
    if (typeof ResizeObserver === 'undefined') return;
    const observer = new ResizeObserver(measure);
    observer.observe(element);
    return () => observer.disconnect();
  }, []);
  return [ref, size] as const;
}

interface Shown {
  index: number;
  x: number;
  y: number;
}

export const ActivityPlot = memo(function ActivityPlot({ entries, series, isHourlyView }: ActivityPlotProps) {
  const [ref, { width, height }] = useSize();
  const [shown, setShown] = useState<Shown | null>(null);
  const tooltipRef = useRef<HTMLDivElement>(null);
  const [tooltipSize, setTooltipSize] = useState({ width: 0, height: 0 });

  const totals = useMemo(() => entries.map((entry) => series.reduce((sum, category) => sum + valueOf(entry, category), 0)), [entries, series]);
  const top = useMemo(() => roundedMaximum(Math.max(0, ...totals)), [totals]);
  const plotTop = MARGIN.top;
  const plotBottom = Math.max(plotTop, height - AXIS_HEIGHT);
  const plotLeft = MARGIN.left;
  const band = entries.length > 0 ? Math.max(0, width - MARGIN.left - MARGIN.right) / entries.length : 0;
  const bandStart = (index: number) => plotLeft + index * band;

  // A new set of bars (another day, a hidden category) ends what was shown of the old one.
  useEffect(() => setShown(null), [entries]);
  useLayoutEffect(() => {
    const box = tooltipRef.current?.getBoundingClientRect();
    if (box && (box.width !== tooltipSize.width || box.height !== tooltipSize.height)) setTooltipSize({ width: box.width, height: box.height });
  });

  const indexAt = (x: number) => (band > 0 ? Math.floor((x - plotLeft) / band) : -1);
  const onMove = (event: MouseEvent<SVGSVGElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    const x = event.clientX - box.left;
    const y = event.clientY - box.top;
    const index = indexAt(x);
    setShown(index >= 0 && index < entries.length && y >= plotTop && y <= plotBottom ? { index, x, y } : null);
  };
  // The keyboard walks the bars as the pointer does: the arrows move, Enter hides or shows again.
  const atBar = (index: number): Shown => ({ index, x: bandStart(index) + band / 2, y: plotTop });
  const onKey = (event: KeyboardEvent<SVGSVGElement>) => {
    if (entries.length === 0) return;
    if (event.key === 'ArrowRight' || event.key === 'ArrowLeft') {
      event.preventDefault();
      const from = shown?.index ?? 0;
      const next = Math.min(entries.length - 1, Math.max(0, from + (event.key === 'ArrowRight' ? 1 : -1)));
      setShown(atBar(next));
    } else if (event.key === 'Enter') {
      setShown((current) => (current ? null : atBar(0)));
    }
  };

  const labelEvery = isHourlyView ? 3 : 1;
  const labelY = plotBottom + 8;
  const topSeries = series[series.length - 1];
  const scale = (value: number) => ((plotBottom - plotTop) * value) / top;

  // The tooltip stays inside the chart: beside the pointer, or on its other side where it would leave.
  const tooltipX = shown
    ? shown.x + TOOLTIP_OFFSET + tooltipSize.width > width
      ? Math.max(0, shown.x - TOOLTIP_OFFSET - tooltipSize.width)
      : shown.x + TOOLTIP_OFFSET
    : 0;
  const tooltipY = shown
    ? shown.y + TOOLTIP_OFFSET + tooltipSize.height > height
      ? Math.max(0, shown.y - TOOLTIP_OFFSET - tooltipSize.height)
      : shown.y + TOOLTIP_OFFSET
    : 0;

  return (
    <div ref={ref} className="relative h-full min-h-[140px] w-full" data-testid="activity-plot">
      {width > 0 && height > 0 && (
        <svg
          width={width}
          height={height}
          role="application"
          tabIndex={0}
          className="block outline-none focus-visible:ring-2 focus-visible:ring-ring"
          onMouseMove={onMove}
          onMouseLeave={() => setShown(null)}
          onFocus={() => setShown((current) => current ?? atBar(0))}
          onBlur={() => setShown(null)}
          onKeyDown={onKey}
        >
          {shown && band > 0 && (
            <rect x={bandStart(shown.index)} y={plotTop} width={band} height={plotBottom - plotTop} fill="hsl(var(--muted) / 0.5)" />
          )}
          {entries.map((entry, index) => {
            const total = totals[index];
            const barHeight = scale(total);
            if (total <= 0 || barHeight <= 0) return null;
            const x = bandStart(index) + BAR_GAP / 2;
            const barWidth = Math.max(0, band - BAR_GAP);
            let bottom = plotBottom;
            return (
              <g key={entry.label + index} className="chart-bar">
                {series.map((category) => {
                  const value = valueOf(entry, category);
                  if (value <= 0) return null;
                  const h = (barHeight * value) / total;
                  bottom -= h;
                  return <path key={category} fill={categoryColors(category).hex} d={segmentPath(x, bottom, barWidth, h, category === topSeries)} />;
                })}
              </g>
            );
          })}
          {entries.map((entry, index) =>
            index % labelEvery === 0 ? (
              <text
                key={entry.label + index}
                className="chart-tick"
                x={bandStart(index) + band / 2}
                y={labelY}
                dy="0.71em"
                textAnchor="middle"
                fontSize={10}
                fill="hsl(var(--muted-foreground))"
              >
                {isHourlyView ? entry.label : (entry.displayLabel ?? '')}
              </text>
            ) : null,
          )}
        </svg>
      )}
      {shown && entries[shown.index] && (
        <div ref={tooltipRef} className="pointer-events-none absolute left-0 top-0" style={{ transform: `translate(${tooltipX}px, ${tooltipY}px)` }}>
          <ChartTooltip entry={entries[shown.index]} series={series} />
        </div>
      )}
    </div>
  );
});

function ChartTooltip({ entry, series }: { entry: ChartEntry; series: readonly string[] }) {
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
