import { Minus, TrendingDown, TrendingUp, type LucideIcon } from 'lucide-react';
import type { ProductivityClass } from './dashboard-data';

/** Looks of the three productivity classes on the application rows. */
export const CLASS_STYLES: Record<ProductivityClass, { dot: string; text: string; label: string }> = {
  productive: { dot: 'bg-success', text: 'text-success', label: 'Productive' },
  neutral: { dot: 'bg-muted-foreground/50', text: 'text-muted-foreground', label: 'Neutral' },
  distracting: { dot: 'bg-destructive', text: 'text-destructive', label: 'Distracting' },
};

/** Looks of the classes in the class dialog. */
export const CLASS_DIALOG_STYLES: Record<ProductivityClass, { label: string; text: string; dot: string; icon: LucideIcon }> = {
  productive: { label: 'Productive', text: 'text-success', dot: 'bg-success', icon: TrendingUp },
  neutral: { label: 'Neutral', text: 'text-muted-foreground', dot: 'bg-primary/20', icon: Minus },
  distracting: { label: 'Distracting', text: 'text-destructive', dot: 'bg-destructive', icon: TrendingDown },
};
