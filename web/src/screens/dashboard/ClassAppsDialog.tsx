import { ChevronRight } from 'lucide-react';
import { memo, useMemo, useState } from 'react';
import { Badge } from '../../components/ui/badge';
import { Dialog, DialogContent, DialogDescription, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import { formatDuration, shownText } from '../../lib/format';
import type { DailySummary } from '../../generated/contract';
import { cn, toggled } from '../../lib/utils';
import { categoryColors } from '../../lib/categories';
import { CategoryAppIcon } from '../shared/CategoryAppIcon';
import { ActionRow, Pause, RowAction } from '../shared/RowButton';
import { CLASS_DIALOG_STYLES } from './class-styles';
import { classEntries, type ProductivityClass } from './dashboard-data';

interface ClassAppsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  todaySummary: DailySummary | null;
  selectedType: ProductivityClass | null;
  onAppClick: (appName: string) => void;
}

export const ClassAppsDialog = memo(function ClassAppsDialog({ open, onOpenChange, todaySummary, selectedType, onAppClick }: ClassAppsDialogProps) {
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const entries = useMemo(() => (selectedType ? classEntries(todaySummary, selectedType) : []), [todaySummary, selectedType]);
  if (!selectedType) return null;

  const style = CLASS_DIALOG_STYLES[selectedType];
  const Icon = style.icon;
  const total = entries.reduce((sum, entry) => sum + entry.totalDurationMs, 0);
  const open_ = (appName: string) => {
    onAppClick(appName);
    onOpenChange(false);
  };
  const toggle = (bundleId: string) => setExpanded((set) => toggled(set, bundleId));

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-md">
        <DialogHeader>
          <DialogTitle className={cn('flex items-center gap-2', style.text)}>
            <Icon size={18} />
            {style.label}
          </DialogTitle>
          <DialogDescription>Apps and sites classified as {style.label.toLowerCase()}.</DialogDescription>
          <p className="text-sm font-medium">Total: {formatDuration(total)}</p>
        </DialogHeader>
        {entries.length === 0 ? (
          <div className="flex flex-col items-center gap-2 py-8 text-sm text-muted-foreground">
            <Icon size={32} className={cn('opacity-30', style.text)} />
            No {style.label.toLowerCase()} activity recorded.
          </div>
        ) : (
          <div className="scrollbar-thin flex max-h-[400px] flex-col gap-1 overflow-y-auto">
            {entries.map((entry) => {
              const subApps = [
                ...entry.domains.map((d) => ({ name: d.domain, category: d.category, ms: d.totalDurationMs })),
                ...entry.projects.map((p) => ({ name: p.projectName, category: p.category, ms: p.totalDurationMs })),
              ];
              const isOpen = expanded.has(entry.bundleId);
              const colors = categoryColors(entry.category);
              return (
                <div key={entry.bundleId} className="rounded-md" data-testid="class-row">
                  <ActionRow onActivate={() => open_(entry.appName)} className="flex cursor-pointer items-center gap-2 rounded-md px-2 py-2 hover:bg-secondary/60">
                    <span className="flex w-4 shrink-0 justify-center">
                      {subApps.length > 0 && (
                        <button
                          type="button"
                          aria-label={isOpen ? 'Collapse' : 'Expand'}
                          aria-expanded={isOpen}
                          onClick={(event) => {
                            event.stopPropagation();
                            toggle(entry.bundleId);
                          }}
                          className="text-muted-foreground hover:text-foreground"
                        >
                          <ChevronRight size={14} className={cn('transition-transform', isOpen && 'rotate-90')} />
                        </button>
                      )}
                    </span>
                    <RowAction className="flex flex-1 items-center gap-2">
                      <span aria-hidden="true" className="contents">
                        <CategoryAppIcon bundleId={entry.bundleId} appName={entry.appName} category={entry.category} className="h-7 w-7 rounded-md text-xs" />
                      </span>
                      <span className="truncate text-sm font-medium">{shownText(entry.appName)}</span>
                      <Pause />
                      <Badge tone="none" className={cn('shrink-0', colors.bg, colors.text)}>{shownText(entry.category)}</Badge>
                      <Pause />
                      <span className={cn('ml-auto shrink-0 text-sm font-medium', style.text)}>{formatDuration(entry.totalDurationMs)}</span>
                    </RowAction>
                  </ActionRow>
                  {isOpen &&
                    subApps.map((sub) => {
                      const subColors = categoryColors(sub.category);
                      return (
                        <button
                          key={sub.name}
                          type="button"
                          onClick={() => open_(entry.appName)}
                          className="flex w-full items-center gap-2 py-1.5 pl-14 pr-2 text-left text-xs hover:bg-secondary/60"
                        >
                          <span className={cn('h-1.5 w-1.5 shrink-0 rounded-full', style.dot)} />
                          <span className="truncate">{shownText(sub.name)}</span>
                          {sub.category && sub.category !== entry.category && (
                            <Badge tone="none" className={cn('shrink-0', subColors.bg, subColors.text)}>
                              {shownText(sub.category)}
                            </Badge>
                          )}
                          <span className="ml-auto shrink-0 text-muted-foreground">{formatDuration(sub.ms)}</span>
                        </button>
                      );
                    })}
                </div>
              );
            })}
          </div>
        )}
      </DialogContent>
    </Dialog>
  );
});
