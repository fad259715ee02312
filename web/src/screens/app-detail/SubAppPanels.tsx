import { ChevronDown, ExternalLink, GitBranch, Globe } from 'lucide-react';
import type { ButtonHTMLAttributes, ReactNode } from 'react';
import { categoryColors } from '../../lib/categories';
import { formatDuration, parseJsonOrNull, shownText } from '../../lib/format';
import type { AppSession } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { RepoLink } from '../shared/RepoLink';
import { plural } from './session-list';

interface PanelProps {
  sessions: AppSession[];
  category: string | null;
  onCategoryClick: () => void;
}

interface CategoryChipProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  category: string | null;
}

/** A category in its colours; pressed, it opens the category editor. */
export function CategoryChip({ category, className, ...props }: CategoryChipProps) {
  const colors = categoryColors(category ?? 'Other');
  return (
    <button
      type="button"
      {...props}
      className={cn(
        'flex items-center gap-1 rounded-full px-2 py-0.5 text-xs font-medium hover:opacity-80',
        colors.bg,
        colors.text,
        className,
      )}
    >
      {shownText(category ?? 'Other')}
      <ChevronDown size={12} />
    </button>
  );
}

interface PanelFrameProps extends PanelProps {
  name: string;
  tile: ReactNode;
  tileTitle: string;
  tileClassName: string;
  testId: string;
  children: ReactNode;
}

/** The tile, the name with its category chip, the session count and total, then the panel's own lines. */
function PanelFrame({ name, sessions, category, onCategoryClick, tile, tileTitle, tileClassName, testId, children }: PanelFrameProps) {
  const total = sessions.reduce((sum, session) => sum + (session.durationMs ?? 0), 0);
  return (
    <div className="flex gap-4 rounded-lg border bg-card p-4" data-testid={testId}>
      <div className={cn('flex h-10 w-10 shrink-0 items-center justify-center rounded-lg', tileClassName)} title={tileTitle}>
        {tile}
      </div>
      <div className="flex min-w-0 flex-1 flex-col gap-1.5">
        <div className="flex flex-wrap items-center gap-2">
          <span className="truncate font-semibold">{shownText(name)}</span>
          <CategoryChip category={category} title="Click to change category" onClick={onCategoryClick} />
        </div>
        <span className="text-xs text-muted-foreground">
          {plural(sessions.length, 'session')} • {formatDuration(total)} total
        </span>
        {children}
      </div>
    </div>
  );
}

export function ProjectPanel({ projectName, ...panel }: PanelProps & { projectName: string }) {
  const context = parseJsonOrNull<{ projectPath?: string; gitRepo?: string; gitBranch?: string }>(panel.sessions[0]?.subAppContext);
  return (
    <PanelFrame {...panel} name={projectName} tile="📁" tileTitle="IDE project" tileClassName="bg-primary/10 text-xl" testId="project-panel">
        {context?.projectPath && (
          <div className="truncate text-xs">
            <span className="text-muted-foreground">📍 Path:</span> {shownText(context.projectPath)}
          </div>
        )}
        {context?.gitRepo && (
          <div className="truncate text-xs">
            <span className="text-muted-foreground">🔗 Repo:</span> <RepoLink remote={context.gitRepo} />
          </div>
        )}
        {context?.gitBranch && (
          <div className="flex items-center gap-1 text-xs">
            <GitBranch size={12} className="text-muted-foreground" />
            <span className="text-muted-foreground"> Branch:</span>
            <span className="font-mono text-green-600 dark:text-green-400">{shownText(context.gitBranch)}</span>
          </div>
        )}
    </PanelFrame>
  );
}

export function DomainPanel({ domain, ...panel }: PanelProps & { domain: string }) {
  const address = `https://${domain}`;
  const tile = <Globe size={20} />;
  return (
    <PanelFrame {...panel} name={domain} tile={tile} tileTitle="Web domain" tileClassName="bg-indigo-500/10 text-indigo-500" testId="domain-panel">
        <div className="flex items-center gap-1 text-xs">
          <span className="text-muted-foreground">🔗 Website:</span>
          <a href={address} target="_blank" rel="noreferrer" className="flex items-center gap-1 text-primary hover:underline">
            {shownText(address)}
            <ExternalLink size={12} />
          </a>
        </div>
    </PanelFrame>
  );
}
