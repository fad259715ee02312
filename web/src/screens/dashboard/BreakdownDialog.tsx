import { Badge } from '../../components/ui/badge';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import type { ScoreBreakdown } from '../../generated/contract';
import { formatScore } from '../../lib/format';
import { scoreLabel } from '../../lib/scores';
import { cn } from '../../lib/utils';

const FACTORS: Array<{ name: string; value: keyof ScoreBreakdown; bar: keyof ScoreBreakdown; caption: string }> = [
  { name: 'Time Quality', value: 'timeContribution', bar: 'timeScore', caption: 'Based on productive vs. distracting time allocation' },
  { name: 'Deep Work', value: 'deepWorkContribution', bar: 'deepWorkScore', caption: 'Focused sessions longer than 15 minutes' },
  { name: 'Focus', value: 'focusContribution', bar: 'focusScore', caption: 'Lower context switches = better focus' },
  { name: 'Engagement', value: 'inputContribution', bar: 'inputScore', caption: 'Keyboard and mouse activity on productive work' },
];

export function factorBarClass(score: number): string {
  if (score >= 80) return 'bg-success';
  if (score >= 60) return 'bg-primary';
  if (score >= 40) return 'bg-warning';
  if (score >= 20) return 'bg-orange-500';
  return 'bg-destructive';
}

export function BreakdownDialog({ open, onOpenChange, breakdown }: { open: boolean; onOpenChange: (open: boolean) => void; breakdown: ScoreBreakdown }) {
  const label = scoreLabel(breakdown.label);
  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-[480px]">
        <DialogHeader>
          <DialogTitle>Productivity Score Breakdown</DialogTitle>
          <DialogDescription>Your score is calculated from 4 research-backed factors</DialogDescription>
        </DialogHeader>
        <div className="flex items-center justify-between rounded-lg bg-secondary/50 p-3">
          <div className="flex items-center gap-2">
            <span className="font-medium">Overall Score</span>
            <Badge size="sm" tone={label.tone}>
              {label.text}
            </Badge>
          </div>
          <span className={cn('text-2xl font-bold', label.color)}>{formatScore(breakdown.finalScore)}</span>
        </div>
        <div className="flex flex-col gap-4">
          {FACTORS.map((factor) => {
            const barScore = Number(breakdown[factor.bar]);
            return (
              <div key={factor.name} className="flex flex-col gap-1">
                <div className="flex items-center justify-between text-sm">
                  <span className="font-medium">{factor.name}</span>
                  <span className="font-semibold">{formatScore(Number(breakdown[factor.value]))}</span>
                </div>
                <div className="h-2 overflow-hidden rounded-full bg-secondary">
                  <div
                    className={cn('h-full rounded-full', factorBarClass(barScore))}
                    style={{ width: `${Math.max(0, Math.min(100, barScore))}%` }}
                  />
                </div>
                <p className="text-xs text-muted-foreground">{factor.caption}</p>
              </div>
            );
          })}
        </div>
        <div className="rounded-lg border bg-secondary/30 p-3 text-xs text-muted-foreground">
          <p className="font-medium text-foreground">How it's calculated:</p>
          <p className="mt-1">Score = (Time × 0.5) + (Deep Work × 0.2) + (Focus × 0.2) + (Engagement × 0.1)</p>
        </div>
      </DialogContent>
    </Dialog>
  );
}
