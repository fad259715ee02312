import { cva, type VariantProps } from 'class-variance-authority';
import { forwardRef, type ButtonHTMLAttributes } from 'react';
import { cn } from '../../lib/utils';

export const iconButtonVariants = cva(
  'flex shrink-0 items-center justify-center ring-offset-background transition-colors focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring focus-visible:ring-offset-2 disabled:pointer-events-none disabled:opacity-40',
  {
    variants: {
      variant: {
        /** Bordered, as a screen's back button. */
        framed: 'border bg-background text-muted-foreground hover:bg-accent hover:text-foreground',
        /** Muted until hovered. */
        quiet: 'text-muted-foreground hover:bg-accent hover:text-foreground',
        /** On a tinted strip: the hover lifts to the page's background. */
        tinted: 'text-muted-foreground hover:bg-background hover:text-foreground',
        /** A deleting action. */
        danger: 'text-muted-foreground hover:bg-destructive/10 hover:text-destructive',
        /** Full-strength icon, as the other ghost buttons. */
        ghost: 'hover:bg-accent hover:text-accent-foreground',
      },
      size: {
        sm: 'h-8 w-8',
        md: 'h-9 w-9',
      },
      round: { true: 'rounded-full', false: 'rounded-md' },
    },
    defaultVariants: { variant: 'quiet', size: 'sm', round: false },
  },
);

export interface IconButtonProps extends ButtonHTMLAttributes<HTMLButtonElement>, VariantProps<typeof iconButtonVariants> {
  /** What screen readers say; a tooltip is the `title`'s to give. */
  label: string;
}

/** A button that shows only an icon. */
export const IconButton = forwardRef<HTMLButtonElement, IconButtonProps>(
  ({ label, variant, size, round, className, type = 'button', ...props }, ref) => (
    <button
      ref={ref}
      type={type}
      aria-label={label}
      className={cn(iconButtonVariants({ variant, size, round }), className)}
      {...props}
    />
  ),
);
IconButton.displayName = 'IconButton';
