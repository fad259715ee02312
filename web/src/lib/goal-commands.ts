/**
 * Goal writes as the screens see them: the core answers null (not a
 * rejection) when a create or update stored nothing it can read back, so a
 * null answer is a failure too. Rejections carry the core's own text.
 */
import type { Goal, GoalCreateInput, GoalUpdateInput } from '../generated/contract';

async function stored(answer: Promise<Goal | null>, failure: string): Promise<Goal> {
  const goal = await answer;
  if (!goal) throw failure;
  return goal;
}

export function createGoal(input: GoalCreateInput): Promise<Goal> {
  return stored(window.tamrix.goals.create(input), 'Failed to create goal');
}

export function updateGoal(id: number, updates: GoalUpdateInput): Promise<Goal> {
  return stored(window.tamrix.goals.update(id, updates), 'Failed to update goal: the goal no longer exists');
}

export { errorText } from './utils';

/**
 * A goal switch nobody waits on: its failure is logged where it happened and
 * the card follows the list reloaded after it, so the rejection ends here.
 */
export function settledSwitch(write: Promise<void>): Promise<void> {
  return write.catch((error: unknown) => console.debug('The goal switch stays as it was:', error));
}

/** Logs a failed command as `failure` and passes the failure on to the dialog that asked. */
export async function logged<T>(command: Promise<T>, failure: string): Promise<T> {
  try {
    return await command;
  } catch (error) {
    console.error(failure, error);
    throw error;
  }
}
