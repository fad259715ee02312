import { useRef, useState } from 'react';
import { useCommand } from '../../hooks/useCommand';
import type { Goal, GoalSession } from '../../generated/contract';
import { currentMonth, plusDays } from './month';

interface PeriodDetailOptions<T, E extends { date: string }> {
  goalId: number;
  period: Goal['period'];
  /** The month's record (a history or a calendar), null for a goal that is gone. */
  loadMonth: (goalId: number, month: string) => Promise<T | null>;
  entriesOf: (record: T) => E[];
  monthFailure: string;
  sessionsFailure: string;
}

/**
 * A goal detail's month and its opened period: the month's record loads on
 * each month change (the load started last is kept), opening a day or a week
 * loads the sessions of its dates, closing forgets them.
 */
export function usePeriodDetail<T, E extends { date: string }>(options: PeriodDetailOptions<T, E>) {
  const { goalId, period, loadMonth, entriesOf, monthFailure, sessionsFailure } = options;
  const [month, setMonth] = useState(currentMonth);
  const [openDate, setOpenDate] = useState<string | null>(null);
  const [entry, setEntry] = useState<E | null>(null);
  const [sessions, setSessions] = useState<GoalSession[]>([]);
  const [sessionsLoading, setSessionsLoading] = useState(false);
  const sessionsTicket = useRef(0);
  const { data: record, loading, reload } = useCommand<T | null>(() => loadMonth(goalId, month), [goalId, month, loadMonth], {
    failure: monthFailure,
    clearOnFailure: true,
  });

  const open = async (date: string) => {
    const ticket = ++sessionsTicket.current;
    setOpenDate(date);
    setEntry((record && entriesOf(record).find((e) => e.date === date)) ?? null);
    setSessions([]);
    setSessionsLoading(true);
    const end = period === 'weekly' ? plusDays(date, 6) : date;
    let found: GoalSession[] = [];
    try {
      found = (await window.tamrix.goals.getSessions(goalId, date, end))?.sessions ?? [];
    } catch (error) {
      console.error(sessionsFailure, error);
    }
    if (ticket !== sessionsTicket.current) return;
    setSessions(found);
    setSessionsLoading(false);
  };

  const close = () => {
    sessionsTicket.current++;
    setOpenDate(null);
    setEntry(null);
    setSessions([]);
    setSessionsLoading(false);
  };

  return { month, setMonth, record, loading, reload, openDate, entry, sessions, sessionsLoading, open, close };
}
