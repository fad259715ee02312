import { Brain } from 'lucide-react';
import { memo, useMemo } from 'react';
import { Badge } from '../../components/ui/badge';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import { formatDuration, formatTime, shownText } from '../../lib/format';
import type { DailySummary } from '../../generated/contract';
import type { SubAppKind } from './AppRow';
import { CategoryAppIcon } from '../shared/CategoryAppIcon';
import { deepWorkEntries } from './dashboard-data';

interface DeepWorkDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  todaySummary: DailySummary | null;
  onAppClick: (appName: string) => void;
  onSubAppClick: (appName: string, subApp: string, kind: SubAppKind) => void;
}

export const DeepWorkDialog = memo(function DeepWorkDialog({ open, onOpenChange, todaySummary, onAppClick, onSubAppClick }: DeepWorkDialogProps) {
  // Worked out when shown: a closed dialog need not walk every session of each new summary.
  const entries = useMemo(() => (open ? deepWorkEntries(todaySummary) : []), [open, todaySummary]);
  const total = entries.reduce((sum, entry) => sum + entry.durationMs, 0);

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-md">
        <DialogHeader>
          <DialogTitle className="flex items-center gap-2">
            <Brain size={18} className="text-success" />
            Deep Work Sessions
          </DialogTitle>
          <DialogDescription>Sessions longer than 15 minutes of focused work.</DialogDescription>
          <p className="text-sm font-medium">Total: {formatDuration(total)}</p>
        </DialogHeader>
        {entries.length === 0 ? (
          <div className="flex flex-col items-center gap-1 py-8 text-center text-sm text-muted-foreground">
            <Brain size={32} className="mb-2 opacity-30" />
            <p>No deep work sessions yet today.</p>
            <p className="text-xs">Try focusing on one task for 15+ minutes!</p>
          </div>
        ) : (
          <div className="scrollbar-thin flex max-h-[400px] flex-col gap-1 overflow-y-auto">
            {entries.map((entry, index) => (
              <button
                key={`${entry.bundleId}-${entry.startTime}-${index}`}
                type="button"
                onClick={() => {
                  if (entry.subApp && (entry.isBrowser || entry.isIde)) {
                    onSubAppClick(entry.appName, entry.subApp, entry.isBrowser ? 'domain' : 'project');
                  } else {
                    onAppClick(entry.appName);
                  }
                  onOpenChange(false);
                }}
                className="flex items-center gap-3 rounded-md px-2 py-2 text-left hover:bg-secondary/60"
                data-testid="deep-work-row"
              >
                <CategoryAppIcon bundleId={entry.bundleId} appName={entry.appName} category={entry.category} className="h-7 w-7 rounded-md text-xs" />
                <div className="min-w-0 flex-1">
                  <div className="flex items-center gap-1.5">
                    <span className="truncate text-sm font-medium">{shownText(entry.appName)}</span>
                    {entry.subApp && (
                      <Badge className="max-w-[100px] truncate">{shownText(entry.subApp)}</Badge>
                    )}
                  </div>
                  <div className="text-xs text-muted-foreground">
                    {formatTime(entry.startTime)} - {formatTime(entry.endTime)}
                  </div>
                </div>
                <span className="shrink-0 text-sm font-medium text-success">{formatDuration(entry.durationMs)}</span>
              </button>
            ))}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
});
