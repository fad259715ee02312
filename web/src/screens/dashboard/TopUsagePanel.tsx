import { Check, Folder, Globe, Info, Target } from 'lucide-react';
import { memo, type MouseEvent } from 'react';
import { useNavigate } from 'react-router';
import { formatDuration, formatDurationShort, shownText } from '../../lib/format';
import { goalDetailPath } from '../../lib/goal-routes';
import type { DomainSummary, GoalProgress, ProjectSummary } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { sharedDomains, stripTags, topUsage, usageKey, type BrowserDomain } from './dashboard-data';
import { GoalProgressRing } from './GoalProgressRing';

export type UsageTab = 'usage' | 'goals';

interface TopUsagePanelProps {
  topProjects: ProjectSummary[];
  topDomains: BrowserDomain[];
  goals: GoalProgress[];
  activeTab: UsageTab;
  onTabChange: (tab: UsageTab) => void;
  onProjectHover: (project: ProjectSummary, event: MouseEvent<HTMLElement>) => void;
  onProjectLeave: () => void;
  onDomainHover: (domain: DomainSummary, event: MouseEvent<HTMLElement>) => void;
  onDomainLeave: () => void;
}

export const hasProjectDetails = (project: ProjectSummary) => !!(project.projectPath || project.gitRepo || project.gitBranch);

export const TopUsagePanel = memo(function TopUsagePanel(props: TopUsagePanelProps) {
  const { topProjects, topDomains, goals, onTabChange } = props;
  const activeTab = goals.length === 0 ? 'usage' : props.activeTab;
  const achieved = goals.filter((g) => g.isAchieved).length;

  return (
    <div className="flex h-full flex-col gap-2" data-testid="top-usage">
      <div className="flex gap-1 rounded-lg bg-secondary/60 p-0.5 text-xs font-medium">
        <TabButton active={activeTab === 'usage'} onClick={() => onTabChange('usage')}>
          Top Usage
        </TabButton>
        {goals.length > 0 && (
          <TabButton active={activeTab === 'goals'} onClick={() => onTabChange('goals')}>
            Goals
            <span className="ml-1 rounded-full bg-background/80 px-1.5 text-[10px] text-muted-foreground">
              {achieved} /{goals.length}
            </span>
          </TabButton>
        )}
      </div>
      {/* A stop of its own, so the keyboard can scroll it. */}
      <div
        tabIndex={0}
        role="region"
        aria-label={activeTab === 'usage' ? 'Top Usage' : 'Goals'}
        className="scrollbar-thin max-h-[140px] flex-1 overflow-y-auto rounded-md pr-1 outline-none focus-visible:ring-2 focus-visible:ring-ring"
      >
        {activeTab === 'usage' ? <UsageList {...props} topProjects={topProjects} topDomains={topDomains} /> : <GoalList goals={goals} />}
      </div>
    </div>
  );
});

function TabButton({ active, onClick, children }: { active: boolean; onClick: () => void; children: React.ReactNode }) {
  return (
    <button
      type="button"
      onClick={onClick}
      className={cn(
        'flex flex-1 items-center justify-center rounded-md px-2 py-1 transition-colors',
        active ? 'bg-background text-foreground shadow-sm' : 'text-muted-foreground hover:text-foreground',
      )}
    >
      {children}
    </button>
  );
}

function UsageList({ topProjects, topDomains, onProjectHover, onProjectLeave, onDomainHover, onDomainLeave }: TopUsagePanelProps) {
  const entries = topUsage(topProjects, topDomains);
  const shared = sharedDomains(entries);
  if (entries.length === 0) {
    return (
      <div className="flex h-full flex-col items-center justify-center gap-1 py-6 text-xs text-muted-foreground">
        <Target size={20} className="opacity-50" />
        No activity yet
      </div>
    );
  }
  return (
    <ol className="flex flex-col gap-0.5">
      {entries.map((entry, index) => (
        <li
          key={usageKey(entry)}
          className="flex items-center gap-2 rounded-md px-1.5 py-1 text-xs hover:bg-secondary/60"
          onMouseEnter={(event) => (entry.kind === 'project' ? onProjectHover(entry.project, event) : onDomainHover(entry.domain, event))}
          onMouseLeave={entry.kind === 'project' ? onProjectLeave : onDomainLeave}
          data-testid="usage-row"
        >
          <span className="w-4 shrink-0 text-right text-[10px] text-muted-foreground">{index + 1}</span>
          {entry.kind === 'project' ? <ProjectLine project={entry.project} /> : <DomainLine domain={entry.domain} showBrowser={shared.has(entry.domain.domain)} />}
          <span className="ml-auto shrink-0 pl-2 font-medium tabular-nums">
            {formatDurationShort(entry.kind === 'project' ? entry.project.totalDurationMs : entry.domain.totalDurationMs)}
          </span>
        </li>
      ))}
    </ol>
  );
}

function ProjectLine({ project }: { project: ProjectSummary }) {
  return (
    <>
      <Folder size={14} className="shrink-0 text-primary" />
      <div className="min-w-0">
        <div className="flex items-center gap-1">
          <span className="truncate font-medium">{shownText(project.projectName)}</span>
          {hasProjectDetails(project) && (
            <span title="Hover for project details" className="shrink-0 text-muted-foreground">
              <Info size={11} />
            </span>
          )}
        </div>
        <div className="truncate text-[10px] text-muted-foreground">
          via {shownText(project.ideName)}
          {project.gitRepo && (
            <span title="Has git repository" className="ml-1">
              • git
            </span>
          )}
        </div>
      </div>
    </>
  );
}

function DomainLine({ domain, showBrowser }: { domain: BrowserDomain; showBrowser: boolean }) {
  const plural = domain.visitCount === 1 ? '' : 's';
  return (
    <>
      <Globe size={14} className="shrink-0 text-indigo-500" />
      <div className="min-w-0">
        <div className="flex items-center gap-1">
          <span className="truncate font-medium">{shownText(stripTags(domain.domain))}</span>
          <span title="Hover for domain details" className="shrink-0 text-muted-foreground">
            <Info size={11} />
          </span>
        </div>
        <div className="truncate text-[10px] text-muted-foreground" title={`${domain.visitCount} browser tab visit${plural}`}>
          {domain.visitCount} visit{plural}
          {showBrowser && <span data-testid="usage-browser"> in {shownText(domain.browserName)}</span>}
        </div>
      </div>
    </>
  );
}

function GoalList({ goals }: { goals: GoalProgress[] }) {
  const navigate = useNavigate();
  return (
    <div className="flex flex-col gap-0.5">
      {goals.map((progress) => (
        <button
          key={progress.goal.id}
          type="button"
          onClick={() => navigate(goalDetailPath(progress.goal))}
          className="flex items-center gap-2 rounded-md px-1.5 py-1 text-left text-xs hover:bg-secondary/60"
          data-testid="goal-row"
        >
          <GoalProgressRing percentage={progress.percentage} isAchieved={progress.isAchieved} size={30} />
          <div className="min-w-0 flex-1">
            <div className="flex items-center gap-1">
              <span className="truncate font-medium">{shownText(progress.goal.name)}</span>
              {progress.isAchieved && <Check size={12} className="shrink-0 text-success" />}
            </div>
            <div className="text-[10px] text-muted-foreground">
              {formatDuration(progress.currentMs)} / {formatDuration(progress.goal.limitMs)}
            </div>
          </div>
        </button>
      ))}
    </div>
  );
}
