import { DatabaseZap } from 'lucide-react';
import { useRecordingStatus } from '../../hooks/useRecordingStatus';

/** Shown while the core cannot write capture's history; gone once it can again. */
export function RecordingBanner() {
  const status = useRecordingStatus();
  if (!status || status.recording) return null;

  return (
    <div className="px-6 pt-2 pb-2" role="alert">
      <div className="no-drag flex items-center gap-4 rounded-lg border border-destructive/40 bg-destructive/10 p-4">
        <div className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-destructive/15 text-destructive">
          <DatabaseZap size={16} />
        </div>
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold">
            History is not being recorded: Tamrix cannot write to its database
            {status.reason ? ` (${status.reason})` : ''}
          </p>
          <p className="truncate font-mono text-xs text-muted-foreground" title={status.path}>
            {status.path}
          </p>
        </div>
      </div>
    </div>
  );
}
