import { Flame, Trophy } from 'lucide-react';
import type { ReactNode } from 'react';
import { StatTile } from '../../components/ui/stat-tile';
import { percentText } from '../../lib/format';

export interface StreakTexts {
  successCaption: string;
  successTooltip: string;
  /** "n consecutive days …", said of the current and the best streak. */
  run: (n: number) => string;
  failCaption: string;
  failTooltip: (n: number) => string;
}

interface StreakStatsProps {
  stats: { successRate: number; currentStreak: number; bestStreak: number };
  failCount: number;
  texts: StreakTexts;
}

/** Four tiles: success rate, current streak, best streak and the periods that failed. */
export function StreakStats({ stats, failCount, texts }: StreakStatsProps) {
  const { successRate, currentStreak, bestStreak } = stats;
  return (
    <div className="grid grid-cols-4 gap-3" data-testid="stats">
      <Tile value={percentText(successRate)} caption={texts.successCaption} tooltip={texts.successTooltip} className="text-emerald-500" />
      <Tile
        value={
          <>
            <Flame size={20} />
            {currentStreak}
          </>
        }
        caption="Streak"
        tooltip={texts.run(currentStreak)}
        className="text-orange-500"
      />
      <Tile
        value={
          <>
            <Trophy size={20} />
            {bestStreak}
          </>
        }
        caption="Best"
        tooltip={`Best: ${texts.run(bestStreak)}`}
        className="text-yellow-500"
      />
      <Tile value={failCount} caption={texts.failCaption} tooltip={texts.failTooltip(failCount)} />
    </div>
  );
}

function Tile({ value, caption, tooltip, className }: { value: ReactNode; caption: string; tooltip: string; className?: string }) {
  return <StatTile value={value} label={caption} title={tooltip} valueClassName={className} data-testid="stat" />;
}
