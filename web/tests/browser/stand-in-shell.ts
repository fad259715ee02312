/**
 * A stand-in for the shell's injected `window.__tamrixShell`, installed as an
 * init script (so it must not use anything from outside its own body).
 * Commands answer from the fixtures; events are emitted with `__emit`.
 */
export interface StandInWindow {
  __shellCalls: Array<{ command: string; keys: string[]; args: Record<string, unknown> }>;
  __emit: (event: string, payload?: unknown) => void;
  __listening: () => string[];
  __cspViolations: string[];
}

export function installStandInShell(fixtures: Record<string, unknown>): void {
  const w = window as unknown as StandInWindow & Window;
  const calls: StandInWindow['__shellCalls'] = [];
  const listeners = new Map<number, { event: string; handler: (record: { event: string; payload: unknown }) => void }>();
  let nextId = 1;
  const sequenceTurns = new Map<string, number>();

  w.__shellCalls = calls;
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
      let answer = Object.prototype.hasOwnProperty.call(fixtures, command) ? fixtures[command] : null;
      // Answer forms beyond a plain value: one per call in turn (the last repeats),
      // one per value of an argument, or a rejection with a text.
      const form = answer as { __sequence?: unknown[]; __byArg?: string; answers?: Record<string, unknown>; __reject?: string } | null;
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
      const rejected = answer as typeof form;
      if (rejected && typeof rejected.__reject === 'string') {
        const text = rejected.__reject;
        return new Promise((_resolve, reject) => setTimeout(() => reject(text), 0));
      }
      return new Promise((resolve) => setTimeout(() => resolve(answer), 0));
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
  settings_get_all: {
    trackKeystrokes: true,
    trackMouseClicks: true,
    launchAtLogin: false,
    idleTimeoutMs: 300000,
    breakReminderMs: 0,
    onboardingCompleted: true,
  },
  permission_check: true,
  goals_get_all_progress: [],
  app_version: '1.0.1',
};
