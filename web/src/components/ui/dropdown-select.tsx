import { ChevronDown } from 'lucide-react';
import { useCallback, useRef, useState, type ReactNode } from 'react';
import { useOutsidePress } from '../../hooks/useOutsidePress';
import { cn } from '../../lib/utils';

export interface DropdownOption {
  value: string;
  label: string;
}

interface DropdownSelectProps {
  value: string | null;
  options: DropdownOption[];
  placeholder: string;
  icon?: ReactNode;
  onChange: (value: string | null) => void;
  className?: string;
}

export function DropdownSelect({ value, options, placeholder, icon, onChange, className }: DropdownSelectProps) {
  const [open, setOpen] = useState(false);
  const root = useRef<HTMLDivElement>(null);
  const close = useCallback(() => setOpen(false), []);
  useOutsidePress(root, open, close);

  const selected = options.find((option) => option.value === value);
  const choose = (next: string | null) => {
    onChange(next);
    setOpen(false);
  };

  return (
    <div ref={root} className={cn('relative', className)}>
      <button
        type="button"
        onClick={() => setOpen((o) => !o)}
        aria-haspopup="listbox"
        aria-expanded={open}
        className={cn(
          'flex min-w-[140px] max-w-[220px] items-center gap-2 rounded-md border border-input bg-background px-3 py-2 text-sm transition-colors hover:bg-accent',
          open && 'border-primary bg-primary/5 ring-2 ring-primary/20',
        )}
      >
        {icon}
        <span className="flex-1 truncate text-left">{selected ? selected.label : placeholder}</span>
        <ChevronDown size={14} className={cn('shrink-0 transition-transform', open && 'rotate-180')} />
      </button>
      {open && (
        <div
          role="listbox"
          className="scrollbar-thin absolute right-0 top-full z-50 mt-1 max-h-64 w-56 overflow-y-auto rounded-md border bg-popover py-1 text-popover-foreground shadow-lg"
        >
          <button
            type="button"
            role="option"
            aria-selected={!value}
            onClick={() => choose(null)}
            className={cn(
              'flex w-full items-center gap-2 px-3 py-2 text-left text-sm hover:bg-accent',
              !value && 'bg-primary/10 text-primary',
            )}
          >
            {icon}
            <span className="truncate">{placeholder}</span>
          </button>
          <div className="my-1 h-px bg-border" />
          {options.map((option) => (
            <button
              key={option.value}
              type="button"
              role="option"
              aria-selected={option.value === value}
              onClick={() => choose(option.value)}
              className={cn(
                'flex w-full items-center px-3 py-2 text-left text-sm hover:bg-accent',
                option.value === value && 'bg-primary/10 text-primary',
              )}
            >
              <span className="truncate">{option.label}</span>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
