import { describe, expect, it, vi } from 'vitest';
import { COMMAND_CASES, CONSTANTS, EVENT_CASES, LOCAL_METHODS } from '../../tests/api-table';
import { createFakeShell, flush } from '../../tests/fake-shell';
import { createTamrixApi } from './api';
import { currentOs, learnOsFromShell } from './platform';

function apiWith(fake: ReturnType<typeof createFakeShell>) {
  return createTamrixApi(() => fake.shell);
}

describe('window.tamrix commands', () => {
  it.each(COMMAND_CASES)('%s sends %s with the specified argument keys', async (_method, call, command, args) => {
    const fake = createFakeShell({ answer: () => 'answer' });
    await expect(call(apiWith(fake))).resolves.toBe('answer');
    expect(fake.calls).toEqual([{ command, args }]);
    // Absent parameters are absent keys, not keys holding undefined.
    expect(Object.keys(fake.calls[0].args).sort()).toEqual(Object.keys(args).sort());
  });

  it('passes the core error text through unchanged', async () => {
    const fake = createFakeShell({
      answer: () => {
        throw 'Failed to create goal: UNIQUE constraint failed';
      },
    });
    await expect(apiWith(fake).goals.create({} as never)).rejects.toBe('Failed to create goal: UNIQUE constraint failed');
  });

  it('covers every method of every namespace', () => {
    const api = apiWith(createFakeShell());
    const listed = new Set([
      ...COMMAND_CASES.map((c) => c[0]),
      ...EVENT_CASES.map((c) => c[0]),
      ...LOCAL_METHODS,
      ...CONSTANTS,
    ]);
    const actual = Object.entries(api).flatMap(([namespace, members]) =>
      Object.keys(members).map((member) => `${namespace}.${member}`),
    );
    expect(Object.keys(api)).toHaveLength(19);
    expect(actual.filter((name) => !listed.has(name))).toEqual([]);
    expect([...listed].filter((name) => !actual.includes(name))).toEqual([]);
  });
});

describe('window.tamrix subscriptions', () => {
  it.each(EVENT_CASES)('%s listens to %s and hands over the %s', async (_method, subscribe, event, delivery) => {
    const fake = createFakeShell();
    const callback = vi.fn();
    subscribe(apiWith(fake), callback);
    await flush();
    fake.emit(event, { value: 42 });
    if (delivery === 'payload') expect(callback).toHaveBeenCalledWith({ value: 42 });
    if (delivery === 'nothing') expect(callback).toHaveBeenCalledWith();
    if (delivery === 'record') expect(callback).toHaveBeenCalledWith({ event, payload: { value: 42 } }, { value: 42 });
    expect(callback).toHaveBeenCalledTimes(1);
  });

  it('an unsubscribe before registration completes leaves no listener and no late callback', async () => {
    const fake = createFakeShell({ deferRegistration: true });
    const callback = vi.fn();
    const unsubscribe = apiWith(fake).pomodoro.onStateChange(callback);
    expect(typeof unsubscribe).toBe('function');
    unsubscribe();
    fake.emit('pomodoro:statusChanged', { status: 'running' });
    await fake.completeRegistrations();
    fake.emit('pomodoro:statusChanged', { status: 'running' });
    expect(callback).not.toHaveBeenCalled();
    expect(fake.listenerCount()).toBe(0);
  });

  it('an unsubscribe after registration removes the listener once', async () => {
    const fake = createFakeShell();
    const callback = vi.fn();
    const unsubscribe = apiWith(fake).events.onAppActivated(callback);
    await flush();
    expect(fake.listenerCount('app:activated')).toBe(1);
    unsubscribe();
    unsubscribe();
    fake.emit('app:activated');
    expect(callback).not.toHaveBeenCalled();
    expect(fake.listenerCount()).toBe(0);
  });

  it('a refused registration never calls back and its unsubscribe is harmless', async () => {
    const fake = createFakeShell({ refuseListen: true });
    const callback = vi.fn();
    const unsubscribe = apiWith(fake).export.onProgress(callback);
    await flush();
    fake.emit('export:progress', { currentDay: 1 });
    expect(callback).not.toHaveBeenCalled();
    expect(() => unsubscribe()).not.toThrow();
  });

  it('events.onNavigate("pomodoro") hears the same event as pomodoro.onNavigate', async () => {
    const fake = createFakeShell();
    const api = apiWith(fake);
    const viaEvents = vi.fn();
    const viaPomodoro = vi.fn();
    api.events.onNavigate('pomodoro', viaEvents);
    api.pomodoro.onNavigate(viaPomodoro);
    await flush();
    fake.emit('navigate:pomodoro');
    expect(viaEvents).toHaveBeenCalledTimes(1);
    expect(viaPomodoro).toHaveBeenCalledTimes(1);
  });
});

describe('window.tamrix local answers', () => {
  it('shortcuts answer without a core call', async () => {
    const fake = createFakeShell();
    const api = apiWith(fake);
    await expect(api.shortcuts.register({ id: 'toggle' })).resolves.toEqual({ id: 'toggle', success: true });
    await expect(api.shortcuts.unregister('toggle')).resolves.toBe(true);
    await expect(api.shortcuts.getAll()).resolves.toEqual([]);
    const callback = vi.fn();
    api.shortcuts.onTriggered('toggle', callback)();
    expect(fake.calls).toEqual([]);
    expect(fake.listenerCount()).toBe(0);
  });

  it.each([
    ['linux', { isMac: false, isWindows: false, isLinux: true }],
    ['macos', { isMac: true, isWindows: false, isLinux: false }],
    ['windows', { isMac: false, isWindows: true, isLinux: false }],
  ])('platform follows the shell answering %s', async (answer, expected) => {
    const fake = createFakeShell({ answer: (command) => (command === 'plugin:os|platform' ? answer : null) });
    await learnOsFromShell(fake.shell);
    const { isMac, isWindows, isLinux } = apiWith(fake).platform;
    expect({ isMac, isWindows, isLinux }).toEqual(expected);
  });

  it('platform keeps its last value when the shell refuses the question', async () => {
    await learnOsFromShell(createFakeShell({ answer: () => 'linux' }).shell);
    const refusing = createFakeShell({
      answer: () => {
        throw 'Command plugin:os|platform not allowed';
      },
    });
    await expect(learnOsFromShell(refusing.shell)).resolves.toBe('linux');
    expect(currentOs()).toBe('linux');
  });
});
