/**
 * What the program runs on, for the bridge's `platform` constants.
 *
 * Contract with the shell: the page calls `plugin:os|platform` with `{}` once
 * at boot, and the shell answers the operating system's name as a string:
 * "linux", "macos" or "windows". Until that answer arrives, and in windows
 * whose plug-in calls are refused (`update-window`), the page goes by the
 * web view's `navigator`.
 */
import type { TamrixShell } from './shell';

export type OsName = 'macos' | 'windows' | 'linux' | 'other';

export const OS_PLATFORM_COMMAND = 'plugin:os|platform';

export function osFromName(name: string): OsName {
  const n = name.toLowerCase();
  if (n === 'macos' || n === 'darwin' || n.startsWith('mac')) return 'macos';
  if (n === 'windows' || n.startsWith('win')) return 'windows';
  if (n.startsWith('linux')) return 'linux';
  return 'other';
}

function osFromNavigator(): OsName {
  if (typeof navigator === 'undefined') return 'other';
  const nav = navigator as Navigator & { userAgentData?: { platform?: string } };
  const name = nav.userAgentData?.platform || nav.platform || '';
  const fromName = osFromName(name);
  if (fromName !== 'other') return fromName;
  const ua = nav.userAgent || '';
  if (/Mac OS X|Macintosh/.test(ua)) return 'macos';
  if (/Windows/.test(ua)) return 'windows';
  if (/Linux|X11/.test(ua)) return 'linux';
  return 'other';
}

let current: OsName = osFromNavigator();

export function currentOs(): OsName {
  return current;
}

/** Asks the shell once; a refusal or an unexpected answer keeps the guess. */
export async function learnOsFromShell(shell: TamrixShell): Promise<OsName> {
  try {
    const answer = await shell.invoke<unknown>(OS_PLATFORM_COMMAND, {});
    if (typeof answer === 'string' && answer.length > 0) current = osFromName(answer);
  } catch (error) {
    // update-window has no plug-in grant; the navigator's guess stands.
    console.warn('The shell did not name the platform:', error);
  }
  return current;
}

/** Read-only view whose values follow `currentOs()`. */
export const platformConstants: Readonly<{ isMac: boolean; isWindows: boolean; isLinux: boolean }> =
  Object.freeze({
    get isMac() {
      return current === 'macos';
    },
    get isWindows() {
      return current === 'windows';
    },
    get isLinux() {
      return current === 'linux';
    },
  });
