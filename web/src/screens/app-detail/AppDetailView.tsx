import { ArrowLeft, Folder, Globe } from 'lucide-react';
import { useMemo } from 'react';
import { Virtuoso } from 'react-virtuoso';
import { IconButton } from '../../components/ui/icon-button';
import { Card } from '../../components/ui/card';
import { DateRangePicker } from '../../components/ui/date-range-picker';
import { DropdownSelect } from '../../components/ui/dropdown-select';
import type { DateRange } from '../../lib/date-range';
import { formatDuration, shownText } from '../../lib/format';
import type { ActivityEvent, AppSession, AppSummary } from '../../generated/contract';
import type { ProductivityType } from '../../lib/vocabulary';
import { CategoryAppIcon } from '../shared/CategoryAppIcon';
import { CategoryEditorDialog } from './CategoryEditorDialog';
import { EventLine } from './EventList';
import { filterEvents, plural, sessionEvents, shownSessions } from './session-list';
import { SessionRow } from './SessionRow';
import { CategoryChip, DomainPanel, ProjectPanel } from './SubAppPanels';

export interface AppDetailViewProps {
  selectedApp: string;
  appSummary: AppSummary | null;
  appEvents: ActivityEvent[];
  projectSessions: AppSession[];
  browserTabSessions: AppSession[];
  expandedSessions: Set<number>;
  showCategoryPicker: boolean;
  showSubAppCategoryPicker: boolean;
  appProductivityType: string | null;
  subAppCategory: string | null;
  subAppProductivityType: string | null;
  selectedDomainFilter: string | null;
  selectedProjectFilter: string | null;
  selectedDate: string;
  dateRange: DateRange;
  onDateRangeChange: (range: DateRange) => void;
  onBack: () => void;
  onToggleSession: (index: number) => void;
  onToggleCategoryPicker: () => void;
  onToggleSubAppCategoryPicker: () => void;
  onCategoryProductivitySave: (
    bundleId: string,
    appName: string,
    category: string,
    productivityType: ProductivityType,
    subApp?: string,
  ) => void;
  onDomainFilterChange: (domain: string | null) => void;
  onProjectFilterChange: (project: string | null) => void;
}

function headerLine(app: AppSummary | null, sessionCount: number): string {
  const active = `${app ? formatDuration(app.activeDurationMs) : '0s'} active`;
  const idle = app && app.idleDurationMs > 0 ? ` • ${formatDuration(app.idleDurationMs)} idle` : '';
  return `${active}${idle} • ${plural(sessionCount, 'session')}`;
}

export function AppDetailView(props: AppDetailViewProps) {
  const { appSummary: app, selectedDomainFilter: domainFilter, selectedProjectFilter: projectFilter } = props;
  const category = app?.category || 'Other';
  const isBrowser = !!app?.isBrowser;
  const isIde = !!app?.isIde;
  const filters = useMemo(() => ({ domain: domainFilter, project: projectFilter }), [domainFilter, projectFilter]);

  const filteredEvents = useMemo(() => filterEvents(props.appEvents, app, filters), [props.appEvents, app, filters]);
  const sessions = useMemo(
    () => shownSessions(app, props.projectSessions, props.browserTabSessions, filters, filteredEvents),
    [app, props.projectSessions, props.browserTabSessions, filters, filteredEvents],
  );
  const filterSelect = useMemo(() => {
    const option = (name: string) => ({ value: name, label: shownText(name) });
    const domains = (app?.domains ?? []).map((d) => d.domain).filter(Boolean);
    const projects = (app?.projects ?? []).map((p) => p.projectName).filter(Boolean);
    if (isBrowser && domains.length > 0) {
      const icon = <Globe size={14} className="shrink-0 text-muted-foreground" />;
      return { value: domainFilter, options: domains.map(option), placeholder: 'All domains', icon, onChange: props.onDomainFilterChange };
    }
    if (isIde && projects.length > 0) {
      const icon = <Folder size={14} className="shrink-0 text-muted-foreground" />;
      return { value: projectFilter, options: projects.map(option), placeholder: 'All projects', icon, onChange: props.onProjectFilterChange };
    }
    return null;
  }, [app, isBrowser, isIde, domainFilter, projectFilter, props.onDomainFilterChange, props.onProjectFilterChange]);
  const hasOwnSessions = (app?.sessions ?? []).length > 0;
  const subAppTitle = domainFilter ?? projectFilter ?? '';
  const subAppPanel = { category: props.subAppCategory ?? category, onCategoryClick: props.onToggleSubAppCategoryPicker };

  return (
    <div className="flex h-full flex-col gap-4 px-6 pb-4" data-screen="AppDetailPage">
      <header className="flex flex-wrap items-center gap-3">
        <IconButton variant="ghost" size="md" label="Back" title="Back" onClick={props.onBack}>
          <ArrowLeft size={18} />
        </IconButton>
        {app && (
          <CategoryAppIcon bundleId={app.bundleId} appName={app.appName} category={category} className="h-10 w-10 rounded-lg" />
        )}
        <div className="flex min-w-0 flex-1 flex-col gap-0.5">
          <div className="flex min-w-0 items-center gap-2">
            <h1 className="truncate text-xl font-bold" data-testid="detail-name">
              {shownText(props.selectedApp)}
            </h1>
            <CategoryChip category={category} onClick={props.onToggleCategoryPicker} className="shrink-0" data-testid="detail-category" />
          </div>
          <p className="text-sm text-muted-foreground" data-testid="detail-line">
            {headerLine(app, sessions.length)}
          </p>
        </div>
        <div className="flex shrink-0 items-center gap-2">
          {filterSelect && <DropdownSelect {...filterSelect} />}
          <DateRangePicker dateRange={props.dateRange} onDateRangeChange={props.onDateRangeChange} />
        </div>
      </header>

      {projectFilter && app && props.projectSessions.length > 0 && (
        <ProjectPanel projectName={projectFilter} sessions={props.projectSessions} {...subAppPanel} />
      )}
      {domainFilter && app && props.browserTabSessions.length > 0 && (
        <DomainPanel domain={domainFilter} sessions={props.browserTabSessions} {...subAppPanel} />
      )}

      {sessions.length > 0 && (
        <div className="min-h-[200px] flex-1" data-testid="session-list">
          <Virtuoso
            className="scrollbar-thin"
            style={{ height: '100%' }}
            data={sessions}
            overscan={5}
            computeItemKey={(index, session) => `${session.startTime}-${'id' in session ? session.id : index}`}
            itemContent={(index, session) => (
              <SessionRow
                session={session}
                sessionIndex={index}
                isExpanded={props.expandedSessions.has(index)}
                events={sessionEvents(session, filteredEvents)}
                isBrowserApp={isBrowser}
                isIDEApp={isIde}
                selectedDomainFilter={domainFilter}
                selectedProjectFilter={projectFilter}
                onToggle={props.onToggleSession}
              />
            )}
          />
        </div>
      )}
      {(!hasOwnSessions || (sessions.length === 0 && filteredEvents.length > 0)) && (
        <section className="flex flex-col gap-2" data-testid="activity-timeline">
          <h2 className="text-sm font-semibold">Activity Timeline</h2>
          {filteredEvents.length === 0 ? (
            <Card className="py-8 text-center text-sm text-muted-foreground">No activity recorded</Card>
          ) : (
            <Card className="py-1">
              {filteredEvents.slice(0, 50).map((event) => (
                <EventLine key={event.id} event={event} isBrowserApp={isBrowser} isIDEApp={isIde} showCount={false} contextOnly />
              ))}
            </Card>
          )}
        </section>
      )}

      {app && (
        <CategoryEditorDialog
          open={props.showCategoryPicker}
          onOpenChange={(open) => {
            if (!open) props.onToggleCategoryPicker();
          }}
          title={app.appName}
          category={category}
          productivityType={props.appProductivityType}
          onSave={(chosen, type) => props.onCategoryProductivitySave(app.bundleId, app.appName, chosen, type)}
        />
      )}
      {app && subAppTitle && (
        <CategoryEditorDialog
          open={props.showSubAppCategoryPicker}
          onOpenChange={(open) => {
            if (!open) props.onToggleSubAppCategoryPicker();
          }}
          title={subAppTitle}
          category={props.subAppCategory ?? category}
          productivityType={props.subAppProductivityType}
          onSave={(chosen, type) => props.onCategoryProductivitySave(app.bundleId, app.appName, chosen, type, subAppTitle)}
        />
      )}
    </div>
  );
}
