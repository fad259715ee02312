import { useMemo } from 'react';
import { useCommand } from '../../hooks/useCommand';
import type { TargetApp } from '../../generated/contract';
import { mergeFormApps } from './goal-form';
import type { FormApp } from './GoalFormDialog';

const NO_TARGETS: TargetApp[] = [];

/**
 * What the goal form offers: `today`'s applications, then the running and
 * installed ones the core knows, so a new user with nothing tracked yet can
 * still pick one.
 */
export function useFormApps(today: readonly FormApp[]): FormApp[] {
  const known = useCommand(() => window.tamrix.goals.getTargetApps(), [], { failure: 'Failed to load apps:' });
  const targets = known.data ?? NO_TARGETS;
  return useMemo(() => mergeFormApps(today, targets), [today, targets]);
}
