import { Activity, Brain, Zap, type LucideIcon } from 'lucide-react';
import type { BadgeTone } from '../components/ui/badge';
import type { LoadLevel, ScoreLabel } from './vocabulary';

/** `color` for the figures, `tone` for the word's badge. */
export const SCORE_LABELS: Record<ScoreLabel, { text: string; color: string; tone: BadgeTone }> = {
  excellent: { text: 'Excellent', color: 'text-success', tone: 'success' },
  good: { text: 'Good', color: 'text-primary', tone: 'primary' },
  mixed: { text: 'Mixed', color: 'text-muted-foreground', tone: 'secondary' },
  low: { text: 'Low', color: 'text-warning', tone: 'warning' },
  very_low: { text: 'Very Low', color: 'text-destructive', tone: 'destructive' },
};

/** The word of a score's label, read as "mixed" when the core names one the page does not know. */
export const scoreLabel = (label: string) => SCORE_LABELS[label as ScoreLabel] ?? SCORE_LABELS.mixed;

/** Context-switch load; icons are drawn at size 14. */
export const LOAD_LEVELS: Record<LoadLevel, { text: string; color: string; tone: BadgeTone; icon: LucideIcon; tooltip: string }> = {
  low: {
    text: 'Focused',
    color: 'text-success',
    tone: 'success',
    icon: Brain,
    tooltip: 'Low context switches - deep focused work',
  },
  medium: {
    text: 'Active',
    color: 'text-primary',
    tone: 'primary',
    icon: Activity,
    tooltip: 'Moderate context switches - active multitasking',
  },
  high: {
    text: 'Fragmented',
    color: 'text-warning',
    tone: 'warning',
    icon: Zap,
    tooltip: 'High context switches - fragmented attention',
  },
};
