import { format, isValid } from 'date-fns';
import { Calendar } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import type { Matcher } from 'react-day-picker';
import { useOutsidePress } from '../../hooks/useOutsidePress';
import { parseDateString, toDateString } from '../../lib/format';
import { cn } from '../../lib/utils';
import { CALENDAR, DayPicker } from './calendar';

interface DatePickerProps {
  value: string;
  onChange: (date: string) => void;
  min?: string;
  max?: string;
  disabled?: boolean;
  placeholder?: string;
  className?: string;
}

function toDate(value: string | undefined): Date | undefined {
  if (!value) return undefined;
  const date = parseDateString(value);
  return isValid(date) ? date : undefined;
}

export function DatePicker({
  value,
  onChange,
  min,
  max,
  disabled = false,
  placeholder = 'Select date',
  className,
}: DatePickerProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);

  const selected = toDate(value);
  const minDate = toDate(min);
  const maxDate = toDate(max);
  const blocked: Matcher[] = [];
  if (minDate) blocked.push({ before: minDate });
  if (maxDate) blocked.push({ after: maxDate });

  return (
    <div ref={root} className={cn('relative w-full', className)}>
      <button
        type="button"
        disabled={disabled}
        onClick={() => setOpen((o) => !o)}
        className={cn(
          'flex h-10 w-full items-center justify-between gap-2 rounded-md border border-input bg-background px-3 text-left text-sm',
          disabled && 'cursor-not-allowed opacity-50',
        )}
      >
        <span className={cn(!selected && 'text-muted-foreground')}>
          {selected ? format(selected, 'MMM d, yyyy') : placeholder}
        </span>
        <Calendar size={16} className="shrink-0 text-muted-foreground" />
      </button>
      {open && !disabled && (
        <div className="absolute left-0 top-full z-50 mt-1 rounded-lg border bg-popover p-3 text-popover-foreground shadow-lg">
          <DayPicker
            mode="single"
            {...CALENDAR}
            selected={selected}
            defaultMonth={selected ?? new Date()}
            disabled={blocked}
            onSelect={(day) => {
              if (!day) return;
              onChange(toDateString(day));
              setOpen(false);
            }}
          />
        </div>
      )}
    </div>
  );
}
