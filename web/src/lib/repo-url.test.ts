import { describe, expect, it } from 'vitest';
import { repoDisplayName, repoWebUrl } from './repo-url';

describe('repoWebUrl links only web addresses', () => {
  it.each([
    ['https://github.com/acme/tamrix.git', 'https://github.com/acme/tamrix'],
    ['https://github.com/acme/tamrix', 'https://github.com/acme/tamrix'],
    ['http://git.example.org/team/repo.git', 'http://git.example.org/team/repo'],
    ['git@github.com:acme/tamrix.git', 'https://github.com/acme/tamrix'],
    ['git@gitlab.example.org:group/sub/repo', 'https://gitlab.example.org/group/sub/repo'],
    ['ssh://git@github.com/acme/tamrix.git', 'https://github.com/acme/tamrix'],
    ['ssh://git@git.example.org:2222/acme/tamrix.git', 'https://git.example.org/acme/tamrix'],
    // Sign-in details in a remote never reach the browser.
    ['https://user:token@github.com/acme/private.git', 'https://github.com/acme/private'],
    ['  https://github.com/acme/tamrix.git\n', 'https://github.com/acme/tamrix'],
  ])('%s → %s', (remote, address) => {
    expect(repoWebUrl(remote)).toBe(address);
  });

  it.each([
    'javascript:alert(document.domain)',
    'JavaScript:alert(1)//https://x',
    'file:///srv/git/tamrix.git',
    '/srv/git/tamrix.git',
    'data:text/html,<script>alert(1)</script>',
    'git@evil host:acme/x.git',
    'git@-bad.example:acme/x.git',
    'git@github.com:',
    'ftp://example.org/repo.git',
    '',
  ])('%s has no web address', (remote) => {
    expect(repoWebUrl(remote)).toBeNull();
  });

  it.each([
    ['https://github.com/acme/tamrix.git', 'github.com/acme/tamrix'],
    ['git@github.com:acme/tamrix.git', 'github.com:acme/tamrix'],
    ['ssh://git@github.com/acme/tamrix.git', 'github.com/acme/tamrix'],
    ['javascript:alert(1)', 'javascript:alert(1)'],
  ])('the short form of %s is %s', (remote, text) => {
    expect(repoDisplayName(remote)).toBe(text);
  });
});
