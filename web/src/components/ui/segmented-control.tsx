import { cva } from 'class-variance-authority';
import type { ReactNode } from 'react';
import { cn } from '../../lib/utils';

export interface SegmentOption<T extends string | number> {
  value: T;
  label: string;
  icon?: ReactNode;
}

const group = cva('', {
  variants: {
    variant: {
      tinted: 'inline-flex rounded-lg bg-secondary p-1',
      filled: 'flex flex-wrap gap-1.5',
    },
  },
});

const segment = cva('flex items-center justify-center gap-1.5 transition-colors disabled:cursor-not-allowed', {
  variants: {
    variant: {
      tinted: 'flex-1 rounded-md px-3 py-1.5 text-xs font-medium',
      filled: 'rounded-md border',
    },
    size: {
      sm: 'h-7 px-2.5 text-xs font-medium',
      md: 'h-9 text-sm font-medium',
      lg: 'h-10 px-3 text-sm',
    },
    active: { true: '', false: '' },
  },
  compoundVariants: [
    { variant: 'tinted', active: true, class: 'bg-background text-foreground shadow-sm' },
    { variant: 'tinted', active: false, class: 'text-muted-foreground hover:text-foreground' },
    { variant: 'filled', active: true, class: 'border-primary bg-primary text-primary-foreground' },
    { variant: 'filled', active: false, class: 'bg-background hover:bg-accent' },
  ],
});

interface SegmentedControlProps<T extends string | number> {
  value: T;
  options: SegmentOption<T>[];
  onChange: (value: T) => void;
  disabled?: boolean;
  className?: string;
  /**
   * `tinted`: a switch on a tinted strip, the chosen segment raised.
   * `filled`: a row of chips, the chosen one filled; a chip reports every
   * press, so a preset pressed again is set again.
   */
  variant?: 'tinted' | 'filled';
  /** The chips' height (filled only). */
  size?: 'sm' | 'md' | 'lg';
}

/** A two-or-more-way choice. */
export function SegmentedControl<T extends string | number>({
  value,
  options,
  onChange,
  disabled,
  className,
  variant = 'tinted',
  size = 'md',
}: SegmentedControlProps<T>) {
  const chips = variant === 'filled';
  return (
    <div role={chips ? 'group' : 'radiogroup'} className={cn(group({ variant }), disabled && 'opacity-50', className)}>
      {options.map((option) => {
        const active = option.value === value;
        return (
          <button
            key={option.value}
            type="button"
            {...(chips ? { 'aria-pressed': active } : { role: 'radio', 'aria-checked': active })}
            disabled={disabled}
            onClick={() => {
              if (chips || !active) onChange(option.value);
            }}
            className={segment({ variant, active, size: chips ? size : null })}
          >
            {option.icon}
            {option.label}
          </button>
        );
      })}
    </div>
  );
}
