/**
 * `repoWebUrl`: the web address of a git remote, or null when the remote has
 * none that may be opened.
 *
 *   https://github.com/o/r.git   → https://github.com/o/r
 *   git@github.com:o/r.git       → https://github.com/o/r
 *   ssh://git@host:22/o/r.git    → https://host/o/r
 *   javascript:alert(1), file:///srv/r, /srv/r → null (shown as plain text)
 *
 * The remote comes from the project folder on disk, so it is untrusted text:
 * only http and https addresses ever become links, and sign-in details in a
 * remote never reach the address.
 */

const HOST = /^[A-Za-z0-9](?:[A-Za-z0-9.-]*[A-Za-z0-9])?$/;
const SCP_FORM = /^git@([^:/\s]+):(\S+)$/;
const SSH_FORM = /^ssh:\/\/(?:git@)?([^:/@\s]+)(?::\d+)?\/(\S+)$/;

function withoutGitSuffix(path: string): string {
  return path.endsWith('.git') ? path.slice(0, -4) : path;
}

function webAddress(host: string, path: string): string | null {
  if (!HOST.test(host) || path.length === 0) return null;
  return checkedHttp(`https://${host}/${withoutGitSuffix(path)}`);
}

/** The address when it parses as http or https with a host; without sign-in details. */
function checkedHttp(text: string): string | null {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return null;
  }
  if ((url.protocol !== 'https:' && url.protocol !== 'http:') || !url.hostname) return null;
  url.username = '';
  url.password = '';
  return url.href;
}

export function repoWebUrl(remote: string | null | undefined): string | null {
  const text = (remote ?? '').trim();
  if (/^https?:\/\//i.test(text)) return checkedHttp(withoutGitSuffix(text));
  const scp = SCP_FORM.exec(text) ?? SSH_FORM.exec(text);
  return scp ? webAddress(scp[1], scp[2]) : null;
}

/** The remote as a short text: no scheme or SSH user, no trailing ".git". */
export function repoDisplayName(remote: string): string {
  return withoutGitSuffix(remote.trim().replace(/^(?:https?:\/\/|ssh:\/\/|git@)/i, '').replace(/^git@/, ''));
}
