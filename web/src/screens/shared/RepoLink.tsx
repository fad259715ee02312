import { shownText } from '../../lib/format';
import { repoDisplayName, repoWebUrl } from '../../lib/repo-url';
import { cn } from '../../lib/utils';

interface RepoLinkProps {
  remote: string;
  /** Show the remote without its scheme, SSH user and ".git". */
  short?: boolean;
  className?: string;
}

/** A git remote as a link to its web address; a remote without one is plain text. */
export function RepoLink({ remote, short = false, className }: RepoLinkProps) {
  const address = repoWebUrl(remote);
  const text = shownText(short ? repoDisplayName(remote) : remote);
  if (!address) {
    return (
      <span className={cn('text-muted-foreground', className)} data-testid="repo-text">
        {text}
      </span>
    );
  }
  return (
    <a
      href={address}
      target="_blank"
      rel="noreferrer"
      title={`Open ${shownText(address)}`}
      onClick={(event) => event.stopPropagation()}
      className={cn('text-primary hover:underline', className)}
    >
      {text}
    </a>
  );
}
