import type { ShellArgs, ShellEvent, TamrixShell } from '../src/lib/shell';

export interface FakeShellOptions {
  /** Answer of a command; a thrown value or a rejected promise rejects the call. */
  answer?: (command: string, args: ShellArgs) => unknown;
  /** Keep listen registrations pending until `completeRegistrations()`. */
  deferRegistration?: boolean;
  /** Refuse every listen request, as the shell does in update-window. */
  refuseListen?: boolean;
}

/** An in-memory `__tamrixShell`: records commands, holds listeners, emits events. */
export function createFakeShell(options: FakeShellOptions = {}) {
  const calls: Array<{ command: string; args: ShellArgs }> = [];
  const listeners = new Map<number, { event: string; handler: (record: ShellEvent) => void }>();
  const pending: Array<() => void> = [];
  let nextId = 1;

  const shell: TamrixShell = {
    invoke<T>(command: string, args: ShellArgs = {}) {
      calls.push({ command, args });
      try {
        return Promise.resolve(options.answer ? options.answer(command, args) : null) as Promise<T>;
      } catch (error) {
        return Promise.reject(error);
      }
    },
    listen<T>(event: string, handler: (record: ShellEvent<T>) => void) {
      if (options.refuseListen) return Promise.reject(`Command plugin:event|listen not allowed`);
      const id = nextId++;
      // The page-side handler exists before the shell confirms, so events can race the registration.
      listeners.set(id, { event, handler: handler as (record: ShellEvent) => void });
      const unlisten = () => {
        listeners.delete(id);
      };
      if (!options.deferRegistration) return Promise.resolve(unlisten);
      return new Promise<() => void>((resolve) => pending.push(() => resolve(unlisten)));
    },
    convertFileSrc: (path: string) => `tamrix-asset://localhost${encodeURI(path)}`,
  };

  return {
    shell,
    calls,
    emit(event: string, payload: unknown = null) {
      for (const listener of [...listeners.values()]) {
        if (listener.event === event) listener.handler({ event, payload });
      }
    },
    listenerCount(event?: string) {
      return [...listeners.values()].filter((l) => event === undefined || l.event === event).length;
    },
    async completeRegistrations() {
      pending.splice(0).forEach((resolve) => resolve());
      await flush();
    },
  };
}

/** Lets pending promise callbacks run. */
export async function flush(): Promise<void> {
  for (let i = 0; i < 5; i++) await Promise.resolve();
}
