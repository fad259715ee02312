import { ChevronRight } from 'lucide-react';
import { memo } from 'react';
import { Badge } from '../../components/ui/badge';
import { formatDuration, shownText } from '../../lib/format';
import type { AppSummary, DomainSummary, ProjectSummary } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { categoryColors } from '../../lib/categories';
import { CategoryAppIcon } from '../shared/CategoryAppIcon';
import { ActionRow, Pause, RowAction } from '../shared/RowButton';
import { CLASS_STYLES } from './class-styles';
import { appCategory, appClass, isExpandable, shownDuration, subAppClass, subAppEntries } from './dashboard-data';

export type SubAppKind = 'domain' | 'project';

interface AppRowProps {
  app: AppSummary;
  isExpanded: boolean;
  onAppClick: (appName: string) => void;
  onToggleApp: (bundleId: string) => void;
  onSubAppClick: (appName: string, subApp: string, kind: SubAppKind) => void;
}

const subAppName = (entry: DomainSummary | ProjectSummary) => ('domain' in entry ? entry.domain : entry.projectName);

export const AppRow = memo(function AppRow({ app, isExpanded, onAppClick, onToggleApp, onSubAppClick }: AppRowProps) {
  const category = appCategory(app);
  const cls = appClass(app);
  const style = CLASS_STYLES[cls];
  const duration = shownDuration(app);
  const expandable = isExpandable(app);
  const kind: SubAppKind = app.isBrowser ? 'domain' : 'project';
  const colors = categoryColors(category);

  return (
    <div className="rounded-lg border bg-card" data-testid="app-row" data-bundle-id={app.bundleId}>
      <ActionRow onActivate={() => onAppClick(app.appName)} className="flex cursor-pointer items-center gap-3 rounded-lg px-3 py-2.5 hover:bg-secondary/50">
        <span className="flex w-5 shrink-0 justify-center">
          {expandable && (
            <button
              type="button"
              aria-label={isExpanded ? 'Collapse' : 'Expand'}
              aria-expanded={isExpanded}
              onClick={(event) => {
                event.stopPropagation();
                onToggleApp(app.bundleId);
              }}
              className="rounded p-0.5 text-muted-foreground hover:bg-secondary hover:text-foreground"
              data-testid="expand"
            >
              <ChevronRight size={16} className={cn('transition-transform', isExpanded && 'rotate-90')} />
            </button>
          )}
        </span>
        <RowAction className="flex flex-1 items-center gap-3">
        {/* The name follows: the icon would say it twice. */}
        <span aria-hidden="true" className="contents">
          <CategoryAppIcon bundleId={app.bundleId} appName={app.appName} category={category} className="h-8 w-8 rounded-md text-sm" />
        </span>
        <div className="flex min-w-0 flex-1 items-center gap-2">
          <span className="truncate text-sm font-medium" data-testid="app-name">
            {shownText(app.appName)}
          </span>
          <Pause />
          <Badge tone="none" className={cn('shrink-0 px-2 font-medium', colors.bg, colors.text)}>{shownText(category)}</Badge>
        </div>
        <Pause />
        <span
          className={cn('flex shrink-0 items-center gap-1.5 text-sm font-medium tabular-nums', style.text)}
          title={`${style.label}: ${formatDuration(duration)}`}
          data-testid="app-duration"
        >
          <span className={cn('h-2 w-2 rounded-full', style.dot)} />
          {formatDuration(duration)}
        </span>
        </RowAction>
      </ActionRow>
      {isExpanded && expandable && (
        <div className="flex flex-col border-t py-1" data-testid="sub-apps">
          {subAppEntries(app)
            .slice(0, 8)
            .map((entry) => {
              const name = subAppName(entry);
              const lineStyle = CLASS_STYLES[subAppClass(entry, app)];
              const lineColors = categoryColors(entry.category);
              const title = `${lineStyle.label}: ${formatDuration(entry.totalDurationMs)}`;
              return (
                <button
                  key={name}
                  type="button"
                  onClick={() => onSubAppClick(app.appName, name, kind)}
                  className="flex items-center gap-2 py-1.5 pl-[4.25rem] pr-3 text-left text-xs hover:bg-secondary/50"
                  data-testid="sub-app-row"
                >
                  <span className={cn('h-1.5 w-1.5 shrink-0 rounded-full', lineStyle.dot)} title={lineStyle.label} />
                  <span className="truncate">{shownText(name)}</span>
                  {entry.category && entry.category !== category && (
                    <Badge tone="none" className={cn('shrink-0', lineColors.bg, lineColors.text)}>
                      {shownText(entry.category)}
                    </Badge>
                  )}
                  <span className={cn('ml-auto shrink-0 font-medium tabular-nums', lineStyle.text)} title={title}>
                    {formatDuration(entry.totalDurationMs)}
                  </span>
                </button>
              );
            })}
        </div>
      )}
    </div>
  );
});
