import { useCallback, useEffect, useRef, useState, type DependencyList } from 'react';
import { FieldSequence } from '../lib/latest-wins';
import { errorText } from '../lib/utils';

export interface CommandOptions<I> {
  /** Shown until the first answer (null when not given). */
  initial?: I;
  /** Logged with the error when the command fails. */
  failure?: string;
  /** A failure shows `initial` again instead of the last answer. */
  clearOnFailure?: boolean;
  /** While false nothing is asked and the data stays as it is. */
  enabled?: boolean;
}

export interface CommandHandlers<T> {
  /** Runs with each answer that is stored, beside storing it. */
  onAnswer?: (answer: T) => void;
}

export interface CommandLoad<D> {
  data: D;
  loading: boolean;
  /** The last failure's text, until an answer comes. */
  error: string | null;
  /** Asks again; settles once that answer is stored, or dropped for a later one. Never rejects. */
  reload: () => Promise<void>;
  /**
   * Stores a value the screen learnt otherwise (an event, an action's answer).
   * Answers to loads started before it are dropped: they are older news.
   */
  setData: (value: D | ((current: D) => D)) => void;
}

interface Shown<D> {
  data: D;
  loading: boolean;
  error: string | null;
}

/**
 * Asks the core for what a screen shows, again whenever `deps` change, and
 * keeps the answer of the load started last (`FieldSequence`): an answer that
 * comes after a later load began, after `setData`, or after the screen went
 * away is dropped. A failure keeps the data shown unless `clearOnFailure`.
 *
 *   const { data: apps } = useCommand(() => window.tamrix.tracker.getAllApps(), [], { initial: [] });
 */
export function useCommand<T, I = null>(
  ask: () => Promise<T>,
  deps: DependencyList,
  options: CommandOptions<I> & CommandHandlers<T> = {},
): CommandLoad<T | I> {
  type D = T | I;
  const enabled = options.enabled ?? true;
  const initial = ('initial' in options ? options.initial : null) as I;
  const [shown, setShown] = useState<Shown<D>>(() => ({ data: initial, loading: enabled, error: null }));
  const sequence = useRef(new FieldSequence<'data'>()).current;
  // Read when a load starts or ends, so a reload uses the screen's current ask.
  const latest = useRef({ ask, options, initial });
  latest.current = { ask, options, initial };

  const reload = useCallback(async () => {
    const ticket = sequence.begin(['data']);
    setShown((s) => (s.loading ? s : { ...s, loading: true }));
    try {
      const answer = await latest.current.ask();
      if (!ticket.owns('data')) return;
      setShown({ data: answer, loading: false, error: null });
      latest.current.options.onAnswer?.(answer);
    } catch (error) {
      const { options: now, initial: empty } = latest.current;
      if (now.failure) console.error(now.failure, error);
      if (!ticket.owns('data')) return;
      setShown((s) => ({ data: now.clearOnFailure ? empty : s.data, loading: false, error: errorText(error) }));
    }
  }, [sequence]);

  const setData = useCallback(
    (value: D | ((current: D) => D)) => {
      sequence.begin(['data']);
      setShown((s) => ({
        data: typeof value === 'function' ? (value as (current: D) => D)(s.data) : value,
        loading: false,
        error: null,
      }));
    },
    [sequence],
  );

  useEffect(() => {
    if (!enabled) {
      setShown((s) => (s.loading ? { ...s, loading: false } : s));
      return;
    }
    void reload();
    return () => {
      sequence.begin(['data']);
    };
    // The caller's deps say when to ask again, as with useEffect.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [enabled, reload, sequence, ...deps]);

  return { ...shown, reload, setData };
}
