import { Clock } from 'lucide-react';
import { useCallback, useEffect, useMemo, useRef, useState, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { Button } from '../../components/ui/button';
import { Card } from '../../components/ui/card';
import { DateRangePicker } from '../../components/ui/date-range-picker';
import { useAppContext, type DateRange } from '../../context/AppContext';
import { getTodayString } from '../../lib/format';
import type { ContextSwitchStats, DailySummary, DomainSummary, GoalProgress, ProductivityScore, ProjectSummary } from '../../generated/contract';
import { openedLater } from '../../lib/preloadable';
import { useReloadRange } from '../shared/useReloadRange';
import { ActivityChart } from './ActivityChart';
import { AppRow, type SubAppKind } from './AppRow';
import { bucketSessionsByHour, bucketSessionsByRange } from './chart-data';
import { sortedApps, topDomains as findTopDomains, topProjects as findTopProjects, type ProductivityClass } from './dashboard-data';
import { DomainTooltip, ProjectTooltip, type AnchorPoint } from './HoverCards';
import { StatCards } from './StatCards';
import { hasProjectDetails, TopUsagePanel, type UsageTab } from './TopUsagePanel';

// The dashboard's dialogs come when first opened.
const ClassAppsDialog = openedLater(() => import('./ClassAppsDialog').then((module) => module.ClassAppsDialog));
const DeepWorkDialog = openedLater(() => import('./DeepWorkDialog').then((module) => module.DeepWorkDialog));

export function appDetailPath(appName: string, subApp?: { kind: SubAppKind; name: string }): string {
  const path = `/app/${encodeURIComponent(appName)}`;
  return subApp ? `${path}?${subApp.kind}=${encodeURIComponent(subApp.name)}` : path;
}

export function DashboardPage() {
  const navigate = useNavigate();
  const context = useAppContext();
  const { settings, dateRange, goalsProgress, setDateRange, toggleCategory, toggleApp, takeEnteredPick, loadGoalsProgress } = context;
  const reloadRange = useReloadRange();
  const onboarded = settings.onboardingCompleted;

  useEffect(() => {
    if (!onboarded) navigate('/onboarding', { replace: true });
  }, [onboarded, navigate]);

  // Entering loads the range on show, the way the provider reloads it,
  // unless the history's pick has just loaded the very records shown.
  useEffect(() => {
    if (takeEnteredPick(dateRange)) {
      // The pick asked for the day's goal figures; today shows each goal's current period.
      if (dateRange.startDate === getTodayString()) void loadGoalsProgress();
      return;
    }
    if (onboarded) reloadRange();
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [onboarded]);

  const goals = useMemo(() => (goalsProgress ?? []).filter((p) => p.goal.type === 'minimum' && p.goal.enabled), [goalsProgress]);
  // Stable, so that the rows, the chart and the panels skip the renders of loads that do not touch them.
  const onAppClick = useCallback((appName: string) => navigate(appDetailPath(appName)), [navigate]);
  const onSubAppClick = useCallback(
    (appName: string, subApp: string, kind: SubAppKind) => navigate(appDetailPath(appName, { kind, name: subApp })),
    [navigate],
  );
  const onStartFocus = useCallback(() => navigate('/pomodoro'), [navigate]);

  if (!onboarded) return null;

  return (
    <DashboardView
      todaySummary={context.todaySummary}
      productivityScore={context.productivityScore}
      contextSwitchStats={context.contextSwitchStats}
      dateRange={dateRange}
      goals={goals}
      hiddenCategories={context.hiddenCategories}
      expandedApps={context.expandedApps}
      onDateRangeChange={setDateRange}
      onToggleCategory={toggleCategory}
      onToggleApp={toggleApp}
      onAppClick={onAppClick}
      onSubAppClick={onSubAppClick}
      onStartFocus={onStartFocus}
    />
  );
}

interface DashboardViewProps {
  todaySummary: DailySummary | null;
  productivityScore: ProductivityScore | null;
  contextSwitchStats: ContextSwitchStats | null;
  dateRange: DateRange;
  goals: GoalProgress[];
  hiddenCategories: Set<string>;
  expandedApps: Set<string>;
  onDateRangeChange: (range: DateRange) => void;
  onToggleCategory: (category: string) => void;
  onToggleApp: (bundleId: string) => void;
  onAppClick: (appName: string) => void;
  onSubAppClick: (appName: string, subApp: string, kind: SubAppKind) => void;
  onStartFocus: () => void;
}

type Hovered<T> = { item: T; position: AnchorPoint } | null;

/** Hover-card state: a row opens the card, leaving hides it after 100 ms unless the pointer reaches the card. */
function useHoverCard<T>() {
  const [hovered, setHovered] = useState<Hovered<T>>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const cancel = useCallback(() => {
    if (timer.current) clearTimeout(timer.current);
    timer.current = null;
  }, []);
  useEffect(() => cancel, [cancel]);
  const show = useCallback(
    (item: T, event: MouseEvent<HTMLElement>) => {
      cancel();
      const rect = event.currentTarget.getBoundingClientRect();
      setHovered({ item, position: { x: rect.left - 8, y: rect.top + rect.height / 2 } });
    },
    [cancel],
  );
  const leaveRow = useCallback(() => {
    cancel();
    timer.current = setTimeout(() => setHovered(null), 100);
  }, [cancel]);
  return {
    item: hovered?.item ?? null,
    /** The card's own props while it is shown. */
    card: hovered && {
      position: hovered.position,
      onMouseEnter: cancel,
      onMouseLeave: () => {
        cancel();
        setHovered(null);
      },
    },
    show,
    leaveRow,
  };
}

export function DashboardView(props: DashboardViewProps) {
  const { todaySummary, productivityScore, contextSwitchStats, dateRange, goals, hiddenCategories, expandedApps } = props;
  const [activeTab, setActiveTab] = useState<UsageTab>('usage');
  const [deepWorkOpen, setDeepWorkOpen] = useState(false);
  const [classDialog, setClassDialog] = useState<ProductivityClass | null>(null);
  const projectCard = useHoverCard<ProjectSummary>();
  const domainCard = useHoverCard<DomainSummary>();

  const isHourlyView = dateRange.startDate === dateRange.endDate;
  const apps = todaySummary?.apps ?? [];
  const activityData = useMemo(
    () =>
      isHourlyView
        ? bucketSessionsByHour(apps, dateRange.startDate)
        : bucketSessionsByRange(apps, dateRange.startDate, dateRange.endDate),
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [todaySummary, isHourlyView, dateRange.startDate, dateRange.endDate],
  );
  const projects = useMemo(() => findTopProjects(todaySummary), [todaySummary]);
  const domains = useMemo(() => findTopDomains(todaySummary), [todaySummary]);
  const rows = useMemo(() => sortedApps(todaySummary), [todaySummary]);
  const showProjectCard = projectCard.show;
  const onProjectHover = useCallback(
    (project: ProjectSummary, event: MouseEvent<HTMLElement>) => {
      if (hasProjectDetails(project)) showProjectCard(project, event);
    },
    [showProjectCard],
  );

  return (
    <div className="flex flex-col gap-5 px-6 pb-6" data-screen="DashboardPage">
      {/* The screen is named by the sidebar's current entry for the eye; a reader needs its heading. */}
      <h1 className="sr-only">Dashboard</h1>
      <StatCards
        totalToday={todaySummary?.totalActiveDurationMs ?? 0}
        productivityScore={productivityScore}
        contextSwitchStats={contextSwitchStats}
        onDeepBlocksClick={() => setDeepWorkOpen(true)}
        onProductivityClick={setClassDialog}
      >
        <div className="flex items-center gap-2">
          <DateRangePicker dateRange={dateRange} onDateRangeChange={props.onDateRangeChange} />
          <Button size="sm" variant="outline" onClick={props.onStartFocus} className="gap-1.5">
            <Clock size={16} />
            Focus
          </Button>
        </div>
      </StatCards>

      <div className="grid grid-cols-1 gap-4 @2xl:grid-cols-12">
        <Card className="min-w-0 p-4 @2xl:col-span-8">
          <ActivityChart
            activityData={activityData}
            hiddenCategories={hiddenCategories}
            onToggleCategory={props.onToggleCategory}
            isHourlyView={isHourlyView}
            startDate={dateRange.startDate}
            endDate={dateRange.endDate}
          />
        </Card>
        <Card className="min-w-0 p-3 @2xl:col-span-4">
          <TopUsagePanel
            key={`${dateRange.startDate}:${dateRange.endDate}`}
            topProjects={projects}
            topDomains={domains}
            goals={goals}
            activeTab={activeTab}
            onTabChange={setActiveTab}
            onProjectHover={onProjectHover}
            onProjectLeave={projectCard.leaveRow}
            onDomainHover={domainCard.show}
            onDomainLeave={domainCard.leaveRow}
          />
        </Card>
      </div>

      <section className="flex flex-col gap-2" data-testid="applications">
        <h2 className="text-lg font-semibold">Applications</h2>
        {rows.length === 0 ? (
          <Card className="flex flex-col items-center gap-2 py-10 text-center">
            <Clock size={32} className="text-muted-foreground/50" />
            <p className="font-medium">No activity recorded</p>
            <p className="text-sm text-muted-foreground">Start using your apps and they will appear here automatically.</p>
          </Card>
        ) : (
          rows.map((app) => (
            <AppRow
              key={`${app.bundleId}:${app.appName}`}
              app={app}
              isExpanded={expandedApps.has(app.bundleId)}
              onAppClick={props.onAppClick}
              onToggleApp={props.onToggleApp}
              onSubAppClick={props.onSubAppClick}
            />
          ))
        )}
      </section>

      {projectCard.item && projectCard.card && <ProjectTooltip project={projectCard.item} {...projectCard.card} />}
      {domainCard.item && domainCard.card && <DomainTooltip domain={domainCard.item} {...domainCard.card} />}

      <DeepWorkDialog
        open={deepWorkOpen}
        onOpenChange={setDeepWorkOpen}
        todaySummary={todaySummary}
        onAppClick={props.onAppClick}
        onSubAppClick={props.onSubAppClick}
      />
      <ClassAppsDialog
        open={classDialog !== null}
        onOpenChange={(open) => {
          if (!open) setClassDialog(null);
        }}
        todaySummary={todaySummary}
        selectedType={classDialog}
        onAppClick={props.onAppClick}
      />
    </div>
  );
}
