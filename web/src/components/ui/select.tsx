import { cva, type VariantProps } from 'class-variance-authority';
import { ChevronDown } from 'lucide-react';
import { forwardRef, type SelectHTMLAttributes } from 'react';
import { cn } from '../../lib/utils';

export const selectVariants = cva(
  'w-full appearance-none rounded-md border pl-3 pr-8 text-sm ring-offset-background focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:cursor-not-allowed disabled:opacity-50',
  {
    variants: {
      variant: {
        default: 'border-input bg-background',
        ghost: 'border-transparent bg-transparent hover:bg-accent',
      },
      size: {
        default: 'h-10',
        sm: 'h-9',
        lg: 'h-11',
      },
    },
    defaultVariants: { variant: 'default', size: 'default' },
  },
);

export interface SelectProps
  extends Omit<SelectHTMLAttributes<HTMLSelectElement>, 'size'>,
    VariantProps<typeof selectVariants> {}

/** The system's own select element, with a chevron drawn over its right edge. */
export const Select = forwardRef<HTMLSelectElement, SelectProps>(({ className, variant, size, children, ...props }, ref) => (
  <div className="relative w-full">
    <select ref={ref} className={cn(selectVariants({ variant, size }), className)} {...props}>
      {children}
    </select>
    <ChevronDown
      size={16}
      className="pointer-events-none absolute right-2.5 top-1/2 -translate-y-1/2 text-muted-foreground"
      aria-hidden="true"
    />
  </div>
));
Select.displayName = 'Select';
