import { cn } from '../../lib/utils';

/** Stands in for a screen that has not been built yet. */
export function ScreenPending({ name, bare = false }: { name: string; bare?: boolean }) {
  return (
    <div
      data-screen={name}
      className={cn('p-6 text-sm', bare ? 'flex h-screen items-center justify-center text-white/70' : 'text-muted-foreground')}
    >
      {name}: not built yet
    </div>
  );
}
