/**
 * A stand-in for the shell's injected `window.__tamrixShell`, installed as an
 * init script (so it must not use anything from outside its own body).
 * Commands answer from `__answers` (a page's own, set by a test) and then
 * from the fixtures; an answer `{ __reject: text }` rejects with that text,
 * `{ __after: ms, value }` answers `value` that much later, `{ __held: true,
 * value }` once the test calls `__release(command)`.
 * Events are emitted with `__emit`.
 */
import { settings } from '../records';

export interface StandInWindow {
  __shellCalls: Array<{ command: string; keys: string[]; args: Record<string, unknown> }>;
  __emit: (event: string, payload?: unknown) => void;
  __listening: () => string[];
  __cspViolations: string[];
  __answers: Record<string, unknown>;
  __release: (command: string) => void;
}

export function installStandInShell(fixtures: Record<string, unknown>): void {
  const w = window as unknown as StandInWindow & Window;
  const calls: StandInWindow['__shellCalls'] = [];
  const listeners = new Map<number, { event: string; handler: (record: { event: string; payload: unknown }) => void }>();
  let nextId = 1;
  const sequenceTurns = new Map<string, number>();
  const held = new Map<string, Array<() => void>>();
  w.__release = (command) => {
    for (const answer of held.get(command) ?? []) answer();
    held.delete(command);
  };

  w.__shellCalls = calls;
  w.__answers = w.__answers ?? {};
  w.__cspViolations = [];
  document.addEventListener('securitypolicyviolation', (e) => {
    w.__cspViolations.push(`${e.violatedDirective} ${e.blockedURI}`);
  });
  w.__listening = () => [...listeners.values()].map((l) => l.event);
  w.__emit = (event, payload = null) => {
    for (const listener of [...listeners.values()]) if (listener.event === event) listener.handler({ event, payload });
  };

  const shell = Object.freeze({
    invoke(command: string, args: Record<string, unknown> = {}) {
      calls.push({ command, keys: Object.keys(args), args: JSON.parse(JSON.stringify(args)) });
      const own = (source: Record<string, unknown>) => Object.prototype.hasOwnProperty.call(source, command);
      let answer = own(w.__answers) ? w.__answers[command] : own(fixtures) ? fixtures[command] : null;
      // Answer forms beyond a plain value: one per call in turn (the last repeats),
      // one per value of an argument, a value after a delay, or a rejection with a text.
      const form = answer as { __sequence?: unknown[]; __byArg?: string; answers?: Record<string, unknown> } | null;
      if (form && Array.isArray(form.__sequence)) {
        const turn = (sequenceTurns.get(command) ?? 0) + 1;
        sequenceTurns.set(command, turn);
        answer = form.__sequence[Math.min(turn, form.__sequence.length) - 1];
      }
      const chosen = answer as typeof form;
      if (chosen && typeof chosen.__byArg === 'string') {
        const key = String(args[chosen.__byArg]);
        answer = chosen.answers && Object.prototype.hasOwnProperty.call(chosen.answers, key) ? chosen.answers[key] : null;
      }
      const special =
        answer && typeof answer === 'object'
          ? (answer as { __reject?: string; __after?: number; __held?: boolean; value?: unknown })
          : {};
      if (special.__held) {
        return new Promise((resolve) => held.set(command, [...(held.get(command) ?? []), () => resolve(special.value)]));
      }
      const delay = typeof special.__after === 'number' ? special.__after : 0;
      const value = delay > 0 ? special.value : answer;
      return new Promise((resolve, reject) =>
        setTimeout(() => (typeof special.__reject === 'string' ? reject(special.__reject) : resolve(value)), delay),
      );
    },
    listen(event: string, handler: (record: { event: string; payload: unknown }) => void) {
      const id = nextId++;
      listeners.set(id, { event, handler });
      return Promise.resolve(() => {
        listeners.delete(id);
      });
    },
    convertFileSrc(path: string) {
      return `/icons${path}`;
    },
  });
  Object.defineProperty(window, '__tamrixShell', { value: shell, writable: false, configurable: false });
}

export const FIXTURES: Record<string, unknown> = {
  'plugin:os|platform': 'linux',
  settings_get_all: settings({ onboardingCompleted: true }),
  permission_check: true,
  goals_get_all_progress: [],
  app_version: '1.0.1',
  autostart_is_enabled: false,
};
