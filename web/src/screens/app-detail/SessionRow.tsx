import { ChevronRight, FileText, Folder, GitBranch, Globe, Pause } from 'lucide-react';
import { formatDuration, formatTime, parseJsonOrNull, shownText } from '../../lib/format';
import type { ActivityEvent } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { RepoLink } from '../shared/RepoLink';
import { EventList } from './EventList';
import { idleTotal, plural, type DetailSession } from './session-list';

interface ProjectContext {
  projectPath?: string;
  gitRepo?: string;
  gitBranch?: string;
}

interface TabContext {
  title?: string;
  url?: string;
}

interface SessionRowProps {
  session: DetailSession;
  sessionIndex: number;
  isExpanded: boolean;
  events: ActivityEvent[];
  isBrowserApp: boolean;
  isIDEApp: boolean;
  selectedDomainFilter: string | null;
  selectedProjectFilter: string | null;
  onToggle: (index: number) => void;
}

export function SessionRow({
  session,
  sessionIndex,
  isExpanded,
  events,
  isBrowserApp,
  isIDEApp,
  selectedDomainFilter,
  selectedProjectFilter,
  onToggle,
}: SessionRowProps) {
  const idle = session.idlePeriods ?? [];
  const idleMs = idleTotal(idle);
  const end = session.endTime ?? session.startTime;
  const projectContext = session.sessionType === 'project' ? parseJsonOrNull<ProjectContext>(session.subAppContext) : null;
  const tabContext = session.sessionType === 'browser_tab' ? parseJsonOrNull<TabContext>(session.subAppContext) : null;

  return (
    <div className="pb-2" data-testid="session-row">
      <div className="rounded-lg border bg-card">
        <button
          type="button"
          onClick={() => onToggle(sessionIndex)}
          aria-expanded={isExpanded}
          className="flex w-full items-center gap-3 px-3 py-2 text-left text-sm hover:bg-secondary/50"
        >
          <ChevronRight size={14} className={cn('shrink-0 text-muted-foreground transition-transform', isExpanded && 'rotate-90')} />
          <span className="tabular-nums">
            {formatTime(session.startTime)} → {formatTime(end)}
          </span>
          <span className="text-xs text-muted-foreground">{events.length} events</span>
          {idle.length > 0 && (
            <span className="flex items-center text-xs text-amber-500" title={`${idle.length} idle periods`}>
              <Pause size={12} /> {formatDuration(idleMs)}
            </span>
          )}
          <span className="ml-auto font-medium tabular-nums text-primary">{formatDuration(session.durationMs ?? 0)}</span>
        </button>

        {session.sessionType === 'project' && projectContext && (
          <div className="flex flex-wrap items-center gap-x-3 gap-y-1 px-3 pb-2 pl-9 text-xs text-muted-foreground">
            {!selectedProjectFilter && session.subApp && (
              <span className="flex items-center gap-1 font-medium text-foreground" title="Project name">
                <Folder size={12} /> {shownText(session.subApp)}
              </span>
            )}
            {projectContext.gitBranch && (
              <span className="flex items-center gap-1 font-mono text-green-600 dark:text-green-400" title="Git branch">
                <GitBranch size={12} /> {shownText(projectContext.gitBranch)}
              </span>
            )}
            {projectContext.gitRepo && <RepoLink remote={projectContext.gitRepo} short className="truncate" />}
            {projectContext.projectPath && (
              <span className="truncate" title={`Project path: ${shownText(projectContext.projectPath)}`}>
                📁 {shownText(projectContext.projectPath)}
              </span>
            )}
          </div>
        )}

        {session.sessionType === 'browser_tab' && (
          <div className="flex min-w-0 flex-wrap items-center gap-x-3 gap-y-1 px-3 pb-2 pl-9 text-xs text-muted-foreground">
            {!selectedDomainFilter && session.subApp && (
              <span className="flex items-center gap-1 font-medium text-foreground" title="Domain">
                <Globe size={12} /> {shownText(session.subApp)}
              </span>
            )}
            {tabContext?.title && (
              <span className="flex min-w-0 items-center gap-1" title={`Page title: ${shownText(tabContext.title)}`}>
                <FileText size={12} className="shrink-0" />
                <span className="truncate">{shownText(tabContext.title)}</span>
              </span>
            )}
          </div>
        )}

        {isExpanded && (
          <div className="flex flex-col gap-2 border-t px-3 py-2">
            {idle.length > 0 && (
              <div className="rounded-md border border-amber-500/30 bg-amber-500/10 px-3 py-2 text-xs" data-testid="idle-box">
                <div className="font-medium text-amber-600 dark:text-amber-400">
                  {plural(idle.length, 'idle period')} ({formatDuration(idleMs)})
                </div>
                {idle.map((period) => (
                  <div key={period.id} className="tabular-nums text-muted-foreground">
                    {formatTime(period.startTime)} → {formatTime(period.endTime)} ({formatDuration(period.durationMs)})
                  </div>
                ))}
              </div>
            )}
            <EventList events={events} isBrowserApp={isBrowserApp} isIDEApp={isIDEApp} />
          </div>
        )}
      </div>
    </div>
  );
}
