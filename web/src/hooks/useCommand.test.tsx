import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useCommand, type CommandOptions } from './useCommand';

afterEach(cleanup);

/** A command whose answers the test hands out, in any order. */
function commandStub<T>() {
  const asked: Array<{ arg: string; answer: (value: T) => void; fail: (error: unknown) => void }> = [];
  const ask = (arg: string) =>
    new Promise<T>((answer, fail) => {
      asked.push({ arg, answer, fail });
    });
  return { ask, asked };
}

function mount<T>(ask: (arg: string) => Promise<T>, arg: string, options: CommandOptions<string> = {}) {
  return renderHook(({ arg: shownArg, options: shownOptions }) => useCommand(() => ask(shownArg), [shownArg], shownOptions), {
    initialProps: { arg, options },
  });
}

describe('a screen load', () => {
  it('keeps the answer of the load started last, whatever order the answers come in', async () => {
    const { ask, asked } = commandStub<string>();
    const view = mount(ask, 'monday');
    view.rerender({ arg: 'tuesday', options: {} });
    await waitFor(() => expect(asked.map((a) => a.arg)).toEqual(['monday', 'tuesday']));

    await act(async () => asked[1].answer('tuesday rows'));
    await act(async () => asked[0].answer('monday rows'));
    expect(view.result.current).toMatchObject({ data: 'tuesday rows', loading: false, error: null });
  });

  it('keeps the data shown on a failure and tells the failure, unless asked to clear it', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    for (const [clearOnFailure, shown] of [
      [false, 'first rows'],
      [true, 'none'],
    ] as const) {
      const { ask, asked } = commandStub<string>();
      const view = mount(ask, 'a', { initial: 'none', failure: 'Failed to load rows:', clearOnFailure });
      expect(view.result.current.loading).toBe(true);
      await act(async () => asked[0].answer('first rows'));

      let reloaded!: Promise<void>;
      act(() => {
        reloaded = view.result.current.reload();
      });
      expect(view.result.current).toMatchObject({ data: 'first rows', loading: true });
      await act(async () => asked[1].fail('database is locked'));
      await reloaded;
      expect(view.result.current).toMatchObject({ data: shown, loading: false, error: 'database is locked' });
      expect(console.error).toHaveBeenLastCalledWith('Failed to load rows:', 'database is locked');
      view.unmount();
    }
  });

  it('drops an answer that comes after the screen stored newer news, or went away', async () => {
    const onAnswer = vi.fn();
    const { ask, asked } = commandStub<string>();
    const view = renderHook(() => useCommand(() => ask('x'), [], { onAnswer }));
    act(() => view.result.current.setData('from an event'));
    await act(async () => asked[0].answer('asked at start'));
    expect(view.result.current).toMatchObject({ data: 'from an event', loading: false });

    act(() => void view.result.current.reload());
    view.unmount();
    await act(async () => asked[1].answer('after the screen closed'));
    expect(onAnswer).not.toHaveBeenCalled();
  });

  it('asks nothing while not enabled, and asks once enabled', async () => {
    const { ask, asked } = commandStub<string>();
    const view = renderHook(({ enabled }) => useCommand(() => ask('x'), [], { enabled }), { initialProps: { enabled: false } });
    expect(view.result.current).toMatchObject({ data: null, loading: false });
    expect(asked).toHaveLength(0);
    view.rerender({ enabled: true });
    await waitFor(() => expect(asked).toHaveLength(1));
    await act(async () => asked[0].answer('rows'));
    expect(view.result.current.data).toBe('rows');
  });
});
