import { GitBranch, Link } from 'lucide-react';
import { createPortal } from 'react-dom';
import { formatDurationShort, shownText } from '../../lib/format';
import type { DomainSummary, ProjectSummary } from '../../generated/contract';
import { RepoLink } from '../shared/RepoLink';
import { stripTags } from './dashboard-data';

export interface AnchorPoint {
  x: number;
  y: number;
}

interface CardProps {
  position: AnchorPoint;
  onMouseEnter: () => void;
  onMouseLeave: () => void;
}

/** Right edge 12 px left of the anchor, centred on it vertically, above everything. */
function FloatingCard({ position, width, onMouseEnter, onMouseLeave, children }: CardProps & { width: number; children: React.ReactNode }) {
  return createPortal(
    <div
      role="tooltip"
      onMouseEnter={onMouseEnter}
      onMouseLeave={onMouseLeave}
      className="fixed z-[100] -translate-y-1/2 rounded-lg border bg-popover p-3 text-xs text-popover-foreground shadow-lg"
      style={{ left: position.x - 12 - width, top: position.y, width }}
    >
      {children}
    </div>,
    document.body,
  );
}

export function ProjectTooltip({ project, ...card }: CardProps & { project: ProjectSummary }) {
  return (
    <FloatingCard {...card} width={320}>
      <div className="mb-2 truncate text-sm font-semibold">{shownText(project.projectName)}</div>
      <div className="flex flex-col gap-1.5">
        {project.projectPath && (
          <div className="flex gap-1.5">
            <span>📁</span>
            <span className="break-all text-muted-foreground">{shownText(project.projectPath)}</span>
          </div>
        )}
        {project.gitRepo && (
          <div className="flex gap-1.5">
            <span>🔗</span>
            <RepoLink remote={project.gitRepo} className="break-all" />
          </div>
        )}
        {project.gitBranch && (
          <div className="flex items-center gap-1.5">
            <GitBranch size={12} className="text-muted-foreground" />
            <span className="font-mono text-green-600 dark:text-green-400">{shownText(project.gitBranch)}</span>
          </div>
        )}
      </div>
    </FloatingCard>
  );
}

export function DomainTooltip({ domain, ...card }: CardProps & { domain: DomainSummary }) {
  const name = stripTags(domain.domain);
  const scheme = (domain.representativeUrl ?? '').startsWith('http://') ? 'http' : 'https';
  const address = `${scheme}://${name}`;
  return (
    <FloatingCard {...card} width={288}>
      <div className="mb-2 truncate text-sm font-semibold">{shownText(name)}</div>
      <a
        href={address}
        target="_blank"
        rel="noreferrer"
        className="mb-2 flex items-center gap-1.5 break-all text-primary hover:underline"
      >
        <Link size={12} className="shrink-0" />
        {shownText(address)}
      </a>
      <dl className="grid grid-cols-[auto_1fr] gap-x-3 gap-y-1">
        <dt className="text-muted-foreground">Total time</dt>
        <dd className="text-right font-medium">{formatDurationShort(domain.totalDurationMs)}</dd>
        <dt className="text-muted-foreground">Visits</dt>
        <dd className="text-right font-medium">{domain.visitCount}</dd>
        {domain.category && (
          <>
            <dt className="text-muted-foreground">Category</dt>
            <dd className="text-right font-medium">{shownText(domain.category)}</dd>
          </>
        )}
      </dl>
    </FloatingCard>
  );
}
