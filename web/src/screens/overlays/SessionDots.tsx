import { cn } from '../../lib/utils';

/** One dot per focus session of a cycle: completed green, the current one bright, the rest faint. */
export function SessionDots({ current, total, completed }: { current: number; total: number; completed: number }) {
  return (
    <div className="flex items-center gap-2">
      {Array.from({ length: total }, (_, i) => {
        const n = i + 1;
        const kind = n <= completed ? 'completed' : n === current ? 'current' : 'pending';
        return (
          <span
            key={n}
            data-dot={kind}
            className={cn(
              'h-3 w-3 rounded-full transition-all duration-300',
              kind === 'completed' && 'bg-emerald-500',
              kind === 'current' && 'scale-110 bg-white ring-2 ring-white/30',
              kind === 'pending' && 'bg-white/20',
            )}
          />
        );
      })}
    </div>
  );
}
