/** The goal writes the screens share; each reloads the goal progress once it succeeded. */
import { useCallback } from 'react';
import { createGoal, updateGoal } from '../lib/goal-commands';
import type { GoalCreateInput, GoalUpdateInput } from '../generated/contract';

export function useGoalWrites(loadGoalsProgress: () => Promise<void>) {
  /**
   * Runs a goal command; the progress is reloaded only after it succeeded. A
   * failure is logged and passed on, so the screen that asked can show it.
   */
  const goalCommand = useCallback(
    async (command: () => Promise<unknown>, failure: string) => {
      try {
        await command();
      } catch (error) {
        console.error(failure, error);
        throw error;
      }
      // The form that asked closes on the core's answer, not after the reload.
      void loadGoalsProgress();
    },
    [loadGoalsProgress],
  );

  const handleSaveGoal = useCallback(
    (input: GoalCreateInput) => goalCommand(() => createGoal(input), 'Failed to save goal:'),
    [goalCommand],
  );
  const handleUpdateGoal = useCallback(
    (id: number, updates: GoalUpdateInput) => goalCommand(() => updateGoal(id, updates), 'Failed to update goal:'),
    [goalCommand],
  );
  const handleDeleteGoal = useCallback(
    (id: number) => goalCommand(() => window.tamrix.goals.delete(id), 'Failed to delete goal:'),
    [goalCommand],
  );
  return { handleSaveGoal, handleUpdateGoal, handleDeleteGoal };
}
