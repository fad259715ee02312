import type { ReactNode } from 'react';
import { StatTile } from '../../components/ui/stat-tile';

/** One figure of an overlay's card: the value large, its label small beneath. */
export function Stat({ label, className, children }: { label: string; className?: string; children: ReactNode }) {
  return <StatTile look="overlay" value={children} label={label} valueClassName={className} />;
}
