import { useCallback, useEffect, useRef, useState } from 'react';
import type { GoalPeriod, GoalSession } from '../../lib/types';
import { currentMonth, plusDays } from './month';

interface PeriodDetailOptions<T, E extends { date: string }> {
  goalId: number;
  period: GoalPeriod;
  /** The month's record (a history or a calendar). */
  loadMonth: (goalId: number, month: string) => Promise<T>;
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
  const [record, setRecord] = useState<T | null>(null);
  const [loading, setLoading] = useState(true);
  const [openDate, setOpenDate] = useState<string | null>(null);
  const [entry, setEntry] = useState<E | null>(null);
  const [sessions, setSessions] = useState<GoalSession[]>([]);
  const [sessionsLoading, setSessionsLoading] = useState(false);
  const monthTicket = useRef(0);
  const sessionsTicket = useRef(0);

  const reload = useCallback(async () => {
    const ticket = ++monthTicket.current;
    setLoading(true);
    let answer: T | null = null;
    try {
      answer = await loadMonth(goalId, month);
    } catch (error) {
      console.error(monthFailure, error);
    }
    if (ticket !== monthTicket.current) return;
    setRecord(answer);
    setLoading(false);
  }, [goalId, month, loadMonth, monthFailure]);

  useEffect(() => {
    void reload();
  }, [reload]);

  const open = async (date: string) => {
    const ticket = ++sessionsTicket.current;
    setOpenDate(date);
    setEntry((record && entriesOf(record).find((e) => e.date === date)) ?? null);
    setSessions([]);
    setSessionsLoading(true);
    const end = period === 'weekly' ? plusDays(date, 6) : date;
    let found: GoalSession[] = [];
    try {
      found = (await window.tamrix.goals.getSessions(goalId, date, end)).sessions;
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
