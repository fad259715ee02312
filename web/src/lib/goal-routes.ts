import type { Goal } from '../generated/contract';

/** A goal's own screen: habits (minimum goals) under "/goals", usage limits under "/screen-time". */
export function goalDetailPath(goal: Pick<Goal, 'id' | 'type'>): string {
  return goal.type === 'minimum' ? `/goals/${goal.id}` : `/screen-time/${goal.id}`;
}
