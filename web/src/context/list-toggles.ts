/** Which categories the dashboard hides and which application rows it shows opened. */
import { useCallback, useState } from 'react';
import { toggled } from '../lib/utils';

export function useListToggles() {
  const [hiddenCategories, setHiddenCategories] = useState<Set<string>>(() => new Set());
  const [expandedApps, setExpandedApps] = useState<Set<string>>(() => new Set());
  const toggleCategory = useCallback((category: string) => setHiddenCategories((set) => toggled(set, category)), []);
  const toggleApp = useCallback((key: string) => setExpandedApps((set) => toggled(set, key)), []);
  return { hiddenCategories, expandedApps, toggleCategory, toggleApp };
}
