// node:test's test and hooks with a bound on each: a test that hangs fails
// on its own, saying what it was waiting for, instead of holding the run
// until CI's limit. The waits name themselves through waitingFor (waitFor
// and the session's start do).
import { AsyncLocalStorage } from 'node:async_hooks';
import * as nodeTest from 'node:test';

export { describe } from 'node:test';

// Generous for a loaded 2-core machine; a test that needs longer passes its
// own `timeout`.
export const TEST_BOUND_MS = 240_000;
// node's own timeout, a backstop behind the bound that names the wait.
const BACKSTOP_MS = 30_000;

// The waits of the test or hook running in this async context.
const running = new AsyncLocalStorage();

/** Awaits `promise`, naming it `what` for the bound of the test that waits. */
export async function waitingFor(what, promise) {
  const waits = running.getStore();
  const wait = { what };
  waits?.add(wait);
  try {
    return await promise;
  } finally {
    waits?.delete(wait);
  }
}

/** `promise`, named `what` whenever it is awaited (a program's end, say). */
export function namedWait(what, promise) {
  return { then: (resolve, reject) => waitingFor(what, promise).then(resolve, reject) };
}

function bounded(fn, ms) {
  return function (...args) {
    const waits = new Set();
    let timer;
    const outOfTime = new Promise((_, reject) => {
      timer = setTimeout(() => {
        const what = [...waits].map((w) => w.what).join('; ') || 'nothing named (it was between waits)';
        reject(new Error(`out of time after ${ms / 1000} s, waiting for ${what}`));
      }, ms);
    });
    const ran = running.run(waits, () => Promise.resolve().then(() => fn.apply(this, args)));
    return Promise.race([ran, outOfTime]).finally(() => clearTimeout(timer));
  };
}

function split(options, fn) {
  return typeof options === 'function' ? [{}, options] : [options ?? {}, fn];
}

function boundedOptions(options) {
  const ms = options.timeout ?? TEST_BOUND_MS;
  return [ms, { ...options, timeout: ms + BACKSTOP_MS }];
}

export function test(name, options, fn) {
  [options, fn] = split(options, fn);
  const [ms, withBound] = boundedOptions(options);
  return nodeTest.test(name, withBound, bounded(fn, ms));
}

function hook(register) {
  return (fn, options = {}) => {
    const [ms, withBound] = boundedOptions(options);
    return register(bounded(fn, ms), withBound);
  };
}

export const before = hook(nodeTest.before);
export const after = hook(nodeTest.after);
export const beforeEach = hook(nodeTest.beforeEach);
export const afterEach = hook(nodeTest.afterEach);
