import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { useLocation, useNavigate, useParams, useSearchParams } from 'react-router';
import { useAppContext } from '../../context/AppContext';
import { getTodayString } from '../../lib/format';
import { FieldSequence } from '../../lib/latest-wins';
import type { AppSession, AppSummary } from '../../generated/contract';
import type { ProductivityType } from '../../lib/vocabulary';
import { toggled } from '../../lib/utils';
import { useReloadRange } from '../shared/useReloadRange';
import { AppDetailView } from './AppDetailView';
import { findApp, newestFirst } from './session-list';

type List = 'projectSessions' | 'tabSessions' | 'subAppCategory';

/** The IDE's project sessions of the day: one project with a filter, else each of the record's projects in turn. */
async function fetchProjectSessions(app: AppSummary, project: string | null, date: string | undefined): Promise<AppSession[]> {
  const api = window.tamrix;
  // Without a date the project's list would run over every day.
  const day = date ?? getTodayString();
  if (project) return api.projects.getSessions(project, app.bundleId, day, 100);
  const joined: AppSession[] = [];
  for (const entry of app.projects ?? []) {
    joined.push(...((await api.projects.getSessions(entry.projectName, app.bundleId, day, 50)) ?? []));
  }
  return newestFirst(joined);
}

/** This browser's tab sessions of the day, one domain's only with a filter. */
function fetchTabSessions(app: AppSummary, domain: string | null, date: string | undefined): Promise<AppSession[]> {
  const api = window.tamrix;
  // Without a date the domain's list would run over every day.
  if (domain) return api.browser.getTabsForDomain(domain, date ?? getTodayString(), 100, app.bundleId);
  return date ? api.browser.getTabsForDate(date, app.bundleId, 200) : api.browser.getTodayTabs(app.bundleId, 200);
}

function decodeName(raw: string | undefined): string {
  try {
    return decodeURIComponent(raw ?? '');
  } catch {
    return raw ?? '';
  }
}

/** Each entry, also from one detail to another, starts afresh from its address. */
export function AppDetailPage() {
  const location = useLocation();
  return <AppDetailScreen key={location.pathname + location.search} />;
}

function AppDetailScreen() {
  const navigate = useNavigate();
  const params = useParams();
  const [search] = useSearchParams();
  const { todaySummary, appEvents, selectedDate, dateRange, setDateRange, loadAppEvents } = useAppContext();
  const reloadRange = useReloadRange();

  const appName = decodeName(params.appName);
  const app = useMemo(() => findApp(todaySummary, appName), [todaySummary, appName]);
  // The core reads an absent date as today.
  const date = selectedDate === getTodayString() ? undefined : selectedDate;

  const [expandedSessions, setExpandedSessions] = useState<Set<number>>(() => new Set([0]));
  const [showCategoryPicker, setShowCategoryPicker] = useState(false);
  const [showSubAppCategoryPicker, setShowSubAppCategoryPicker] = useState(false);
  const [appProductivityType, setAppProductivityType] = useState<string | null>(null);
  const [subAppCategory, setSubAppCategory] = useState<string | null>(null);
  const [subAppProductivityType, setSubAppProductivityType] = useState<string | null>(null);
  const [domainFilter, setDomainFilter] = useState<string | null>(() => search.get('domain'));
  const [projectFilter, setProjectFilter] = useState<string | null>(() => search.get('project'));
  const [projectSessions, setProjectSessions] = useState<AppSession[]>([]);
  const [tabSessions, setTabSessions] = useState<AppSession[]>([]);
  const sequence = useRef(new FieldSequence<List>()).current;

  useEffect(() => {
    setAppProductivityType(app?.productivityType ?? null);
  }, [app]);

  useEffect(() => {
    if (app) void loadAppEvents(app.bundleId, date);
  }, [app, date, loadAppEvents]);

  /** Fetches both session lists; a first load empties a failed list, a reload keeps it. */
  const loadLists = useCallback(
    (reload: boolean) => {
      const lists: Array<[List, boolean, () => Promise<AppSession[]>, (v: AppSession[]) => void, string]> = [
        [
          'projectSessions',
          !!app?.isIde,
          () => fetchProjectSessions(app!, projectFilter, date),
          setProjectSessions,
          reload ? 'Failed to reload project sessions:' : 'Failed to load project sessions:',
        ],
        [
          'tabSessions',
          !!app?.isBrowser,
          () => fetchTabSessions(app!, domainFilter, date),
          setTabSessions,
          reload ? 'Failed to reload browser tab sessions:' : 'Failed to load browser tab sessions:',
        ],
      ];
      for (const [field, applies, fetch, store, failure] of lists) {
        const ticket = sequence.begin([field]);
        if (!applies) {
          store([]);
          continue;
        }
        fetch().then(
          (sessions) => {
            if (ticket.owns(field)) store(sessions ?? []);
          },
          (error) => {
            console.error(failure, error);
            if (!reload && ticket.owns(field)) store([]);
          },
        );
      }
    },
    [app, projectFilter, domainFilter, date, sequence],
  );

  useEffect(() => loadLists(false), [loadLists]);

  // The category of the chosen domain or project: the user's choice, else the summary's.
  useEffect(() => {
    const filter = domainFilter ?? projectFilter;
    const ticket = sequence.begin(['subAppCategory']);
    if (!app || !filter) {
      setSubAppCategory(null);
      setSubAppProductivityType(null);
      return;
    }
    const store = (category: string | null, type: string | null) => {
      if (!ticket.owns('subAppCategory')) return;
      setSubAppCategory(category);
      setSubAppProductivityType(type);
    };
    window.tamrix.categories.getAll().then(
      (rows) => {
        const row = (rows ?? []).find((r) => r.bundleId === app.bundleId && r.subApp === filter);
        if (row) return store(row.category, row.productivityType ?? null);
        const entry = domainFilter
          ? app.domains?.find((d) => d.domain === filter)
          : app.projects?.find((p) => p.projectName === filter);
        store(entry?.category ?? null, entry?.productivityType ?? null);
      },
      (error) => {
        console.error('Failed to load sub-app category:', error);
        store(null, null);
      },
    );
  }, [app, domainFilter, projectFilter, sequence]);

  // The program came to the front: events and session lists again.
  const reloadRef = useRef<() => void>(() => {});
  reloadRef.current = () => {
    if (!app) return;
    void loadAppEvents(app.bundleId, date);
    loadLists(true);
  };
  useEffect(() => window.tamrix.events.onAppActivated(() => reloadRef.current()), []);

  const onCategoryProductivitySave = async (
    bundleId: string,
    name: string,
    category: string,
    productivityType: ProductivityType,
    subApp?: string,
  ) => {
    try {
      await window.tamrix.categories.set(bundleId, name, category, productivityType, subApp);
    } catch (error) {
      console.error('Failed to save category and productivity:', error);
      return;
    }
    if (subApp) {
      setSubAppCategory(category);
      setSubAppProductivityType(productivityType);
      setShowSubAppCategoryPicker(false);
    } else {
      setAppProductivityType(productivityType);
      setShowCategoryPicker(false);
      reloadRange();
    }
  };

  return (
    <AppDetailView
      selectedApp={appName}
      appSummary={app}
      appEvents={appEvents ?? []}
      projectSessions={projectSessions}
      browserTabSessions={tabSessions}
      expandedSessions={expandedSessions}
      showCategoryPicker={showCategoryPicker}
      showSubAppCategoryPicker={showSubAppCategoryPicker}
      appProductivityType={appProductivityType}
      subAppCategory={subAppCategory}
      subAppProductivityType={subAppProductivityType}
      selectedDomainFilter={domainFilter}
      selectedProjectFilter={projectFilter}
      selectedDate={selectedDate}
      dateRange={dateRange}
      onDateRangeChange={setDateRange}
      onBack={() => navigate(-1)}
      onToggleSession={(index) => setExpandedSessions((set) => toggled(set, index))}
      onToggleCategoryPicker={() => setShowCategoryPicker((open) => !open)}
      onToggleSubAppCategoryPicker={() => setShowSubAppCategoryPicker((open) => !open)}
      onCategoryProductivitySave={onCategoryProductivitySave}
      onDomainFilterChange={setDomainFilter}
      onProjectFilterChange={setProjectFilter}
    />
  );
}
