import { cva, type VariantProps } from 'class-variance-authority';
import type { HTMLAttributes } from 'react';
import { cn } from '../../lib/utils';

/**
 * A small label in a row: a category, a state, a score's word. Tones the
 * theme names follow light and dark by themselves; the coloured ones carry
 * a lighter shade for dark.
 */
export const badgeVariants = cva('', {
  variants: {
    shape: {
      pill: 'rounded-full',
      tag: 'rounded',
    },
    size: {
      xs: 'px-1.5 py-0.5 text-[10px]',
      sm: 'px-2 py-0.5 text-xs font-medium',
      // Text as large as the line around it.
      inherit: 'px-2 py-0.5 font-medium',
    },
    tone: {
      // The colours come with the caller's classes (a category's own).
      none: '',
      secondary: 'bg-secondary text-muted-foreground',
      primary: 'bg-primary/10 text-primary',
      success: 'bg-success/10 text-success',
      warning: 'bg-warning/10 text-warning',
      destructive: 'bg-destructive/10 text-destructive',
      emerald: 'bg-emerald-500/15 text-emerald-600 dark:text-emerald-400',
      orange: 'bg-orange-500/15 text-orange-600 dark:text-orange-400',
      yellow: 'bg-yellow-500/15 text-yellow-700 dark:text-yellow-400',
      red: 'bg-red-500/15 text-red-600 dark:text-red-400',
    },
  },
  defaultVariants: { shape: 'pill', size: 'xs', tone: 'secondary' },
});

export type BadgeTone = NonNullable<VariantProps<typeof badgeVariants>['tone']>;

export interface BadgeProps extends HTMLAttributes<HTMLSpanElement>, VariantProps<typeof badgeVariants> {}

export function Badge({ className, shape, size, tone, ...props }: BadgeProps) {
  return <span className={cn(badgeVariants({ shape, size, tone }), className)} {...props} />;
}
