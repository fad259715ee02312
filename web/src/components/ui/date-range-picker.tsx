import { ChevronDown, ChevronLeft, ChevronRight } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import type { DateRange as DayRange } from 'react-day-picker';
import { useOutsidePress } from '../../hooks/useOutsidePress';
import { datePresets, dateRangeLabel, endsToday, stepDateRange, type DateRange } from '../../lib/date-range';
import { parseDateString, toDateString } from '../../lib/format';
import { cn } from '../../lib/utils';
import { CALENDAR, DayPicker } from './calendar';
import { IconButton } from './icon-button';

interface DateRangePickerProps {
  dateRange: DateRange;
  onDateRangeChange: (range: DateRange) => void;
  className?: string;
}

export function DateRangePicker({ dateRange, onDateRangeChange, className }: DateRangePickerProps) {
  const [open, setOpen] = useState(false);
  // The first day clicked since the calendar opened: that day alone is
  // picked at once, and the next click makes the range from it.
  const [anchor, setAnchor] = useState<Date | null>(null);
  const root = useRef<HTMLDivElement>(null);
  const toggle = useRef<HTMLButtonElement>(null);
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
    <div
      ref={root}
      className={cn('relative', className)}
      // Escape closes the calendar with focus back on its button; Tab past it closes it too.
      onKeyDown={(event) => {
        if (!open || event.key !== 'Escape') return;
        event.stopPropagation();
        setOpen(false);
        toggle.current?.focus();
      }}
      onBlur={(event) => {
        if (open && event.relatedTarget instanceof Node && !root.current?.contains(event.relatedTarget)) setOpen(false);
      }}
    >
      <div className="flex items-center rounded-lg bg-secondary/60 p-0.5">
        <IconButton variant="tinted" label="Previous" title="Previous" onClick={() => step(-1)}>
          <ChevronLeft size={16} />
        </IconButton>
        <button
          ref={toggle}
          type="button"
          onClick={() => {
            setAnchor(null);
            setOpen((o) => !o);
          }}
          aria-expanded={open}
          className="flex h-8 min-w-[120px] items-center justify-center gap-1.5 rounded-md px-3 text-sm font-medium hover:bg-background"
        >
          <span>{dateRangeLabel(dateRange, now)}</span>
          <ChevronDown size={14} className={cn('transition-transform', open && 'rotate-180')} />
        </button>
        <IconButton variant="tinted" label="Next" title="Next" disabled={atToday} onClick={() => step(1)}>
          <ChevronRight size={16} />
        </IconButton>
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
          <DayPicker
            mode="range"
            {...CALENDAR}
            selected={selection}
            defaultMonth={selection.to}
            disabled={{ after: now }}
            onSelect={(_, day) => {
              const [from, to] = anchor && anchor < day ? [anchor, day] : [day, anchor ?? day];
              setAnchor(anchor ? null : day);
              onDateRangeChange({ startDate: toDateString(from), endDate: toDateString(to) });
            }}
          />
        </div>
      )}
    </div>
  );
}
