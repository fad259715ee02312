import { Activity, Brain, Zap, type LucideIcon } from 'lucide-react';
import type { LoadLevel, ScoreLabel } from './vocabulary';

export const SCORE_LABELS: Record<ScoreLabel, { text: string; color: string; bg: string }> = {
  excellent: { text: 'Excellent', color: 'text-success', bg: 'bg-success/10' },
  good: { text: 'Good', color: 'text-primary', bg: 'bg-primary/10' },
  mixed: { text: 'Mixed', color: 'text-muted-foreground', bg: 'bg-secondary' },
  low: { text: 'Low', color: 'text-warning', bg: 'bg-warning/10' },
  very_low: { text: 'Very Low', color: 'text-destructive', bg: 'bg-destructive/10' },
};

/** Context-switch load; icons are drawn at size 14. */
export const LOAD_LEVELS: Record<LoadLevel, { text: string; color: string; bg: string; icon: LucideIcon; tooltip: string }> = {
  low: {
    text: 'Focused',
    color: 'text-success',
    bg: 'bg-success/10',
    icon: Brain,
    tooltip: 'Low context switches - deep focused work',
  },
  medium: {
    text: 'Active',
    color: 'text-primary',
    bg: 'bg-primary/10',
    icon: Activity,
    tooltip: 'Moderate context switches - active multitasking',
  },
  high: {
    text: 'Fragmented',
    color: 'text-warning',
    bg: 'bg-warning/10',
    icon: Zap,
    tooltip: 'High context switches - fragmented attention',
  },
};
