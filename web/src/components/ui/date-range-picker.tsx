import { ChevronDown, ChevronLeft, ChevronRight } from 'lucide-react';
import { Suspense, useCallback, useRef, useState } from 'react';
import type { DateRange as DayRange } from 'react-day-picker';
import { useOutsidePress } from '../../hooks/useOutsidePress';
import { datePresets, dateRangeLabel, endsToday, stepDateRange, type DateRange } from '../../lib/date-range';
import { parseDateString, toDateString } from '../../lib/format';
import { cn } from '../../lib/utils';
import { DayPicker } from './calendar';

interface DateRangePickerProps {
  dateRange: DateRange;
  onDateRangeChange: (range: DateRange) => void;
  className?: string;
}

export function DateRangePicker({ dateRange, onDateRangeChange, className }: DateRangePickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);

  const now = new Date();
  const presets = datePresets(now);
  const atToday = endsToday(dateRange, now);
  const selection: DayRange = { from: parseDateString(dateRange.startDate), to: parseDateString(dateRange.endDate) };

  const step = (direction: -1 | 1) => {
    const next = stepDateRange(dateRange, direction, new Date());
    if (next) onDateRangeChange(next);
  };

  return (
    <div ref={root} className={cn('relative', className)}>
      <div className="flex items-center rounded-lg bg-secondary/60 p-0.5">
        <button
          type="button"
          title="Previous"
          onClick={() => step(-1)}
          className="flex h-8 w-8 items-center justify-center rounded-md text-muted-foreground hover:bg-background hover:text-foreground"
        >
          <ChevronLeft size={16} />
        </button>
        <button
          type="button"
          onClick={() => setOpen((o) => !o)}
          aria-expanded={open}
          className="flex h-8 min-w-[120px] items-center justify-center gap-1.5 rounded-md px-3 text-sm font-medium hover:bg-background"
        >
          <span>{dateRangeLabel(dateRange, now)}</span>
          <ChevronDown size={14} className={cn('transition-transform', open && 'rotate-180')} />
        </button>
        <button
          type="button"
          title="Next"
          disabled={atToday}
          onClick={() => step(1)}
          className="flex h-8 w-8 items-center justify-center rounded-md text-muted-foreground hover:bg-background hover:text-foreground disabled:pointer-events-none disabled:opacity-40"
        >
          <ChevronRight size={16} />
        </button>
      </div>
      {open && (
        <div className="absolute right-0 top-full z-50 mt-1 flex gap-3 rounded-lg border bg-popover p-3 text-popover-foreground shadow-lg">
          <div className="flex w-32 flex-col gap-1 border-r pr-3">
            {presets.map((preset) => (
              <button
                key={preset.key}
                type="button"
                onClick={() => {
                  onDateRangeChange(preset.range);
                  setOpen(false);
                }}
                className={cn(
                  'rounded-md px-2 py-1.5 text-left text-sm hover:bg-secondary',
                  dateRange.label === preset.label && 'bg-primary/10 font-medium text-primary',
                )}
              >
                {preset.label}
              </button>
            ))}
          </div>
          <Suspense fallback={null}>
            <DayPicker
              mode="range"
              className="rdp-custom"
              selected={selection}
              defaultMonth={selection.to}
              showOutsideDays
              disabled={{ after: now }}
              onSelect={(range) => {
                if (!range?.from) return;
                const startDate = toDateString(range.from);
                const endDate = range.to ? toDateString(range.to) : startDate;
                onDateRangeChange({ startDate, endDate });
              }}
            />
          </Suspense>
        </div>
      )}
    </div>
  );
}
