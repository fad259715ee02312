/**
 * The shell's page interface. The desktop shell injects one frozen
 * `window.__tamrixShell` at document start; the page never talks to the
 * shell any other way, and only the bridge (`api.ts`) and the state provider
 * use this module.
 */

/** The record that the shell hands to an event handler. */
export interface ShellEvent<T = unknown> {
  event: string;
  payload: T;
}

export type ShellArgs = Record<string, unknown>;

export interface TamrixShell {
  /** Resolves with the command's JSON result, rejects with its error text. */
  invoke<T = unknown>(command: string, args?: ShellArgs): Promise<T>;
  /** Resolves with an unlisten function once the shell registered the listener. */
  listen<T = unknown>(event: string, handler: (event: ShellEvent<T>) => void): Promise<() => void>;
  /** Address of a local file on the shell's asset protocol. */
  convertFileSrc(path: string): string;
}

declare global {
  interface Window {
    __tamrixShell?: TamrixShell;
  }
}

const SHELL_MISSING = 'Tamrix shell is not available';

// Outside the program's window (a plain browser) there is no shell: calls fail
// the way a refused command does instead of throwing at import time.
const missingShell: TamrixShell = {
  invoke: () => Promise.reject(SHELL_MISSING),
  listen: () => Promise.reject(SHELL_MISSING),
  convertFileSrc: (path) => path,
};

export function getShell(): TamrixShell {
  return (typeof window !== 'undefined' && window.__tamrixShell) || missingShell;
}

/**
 * Subscribes to a shell event and returns the unsubscribe function at once.
 *
 * Registration is asynchronous: an unsubscribe that comes before it finishes
 * marks the subscription ended, so the handler is never called again and the
 * listener is removed as soon as the shell answers. A refused registration
 * (windows without event access) leaves a subscription that never fires.
 */
export function subscribeShellEvent<T = unknown>(
  event: string,
  handler: (record: ShellEvent<T>) => void,
  shell: TamrixShell = getShell(),
): () => void {
  let ended = false;
  let unlisten: (() => void) | null = null;

  let registration: Promise<() => void>;
  try {
    registration = shell.listen<T>(event, (record) => {
      if (!ended) handler(record);
    });
  } catch (error) {
    registration = Promise.reject(error);
  }

  registration.then(
    (fn) => {
      if (ended) fn();
      else unlisten = fn;
    },
    () => {
      ended = true;
    },
  );

  return () => {
    if (ended) return;
    ended = true;
    if (unlisten) {
      const fn = unlisten;
      unlisten = null;
      fn();
    }
  };
}

/** Address on the shell's asset protocol for a local file (icons in the application-data folder). */
export function assetUrl(path: string): string {
  return getShell().convertFileSrc(path);
}

/**
 * Attribute that marks an element as a window-drag handle. The shell's
 * drag-region script sends `plugin:window|start_dragging` on a press and
 * `plugin:window|internal_toggle_maximize` on a double-click on such an element.
 */
export const DRAG_REGION_ATTRIBUTE = 'data-tamrix-drag-region';
export const dragRegionProps = { [DRAG_REGION_ATTRIBUTE]: '' } as const;
