import { TriangleAlert } from 'lucide-react';
import { useAppContext } from '../../context/AppContext';
import { requestAccessibility } from '../../hooks/useAccessibilityPermission';
import { Button } from '../ui/button';

/** Shown only once a check has answered that the permission is missing. */
export function AccessibilityBanner() {
  const { hasAccessibility } = useAppContext();
  if (hasAccessibility !== false) return null;

  return (
    <div className="px-6 pt-2">
      <div className="no-drag flex items-center gap-4 rounded-lg border border-destructive/40 bg-destructive/10 p-4">
        <div className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-destructive/15 text-destructive">
          <TriangleAlert size={16} />
        </div>
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold">Accessibility Permission Required</p>
          <p className="text-sm text-muted-foreground">
            Tamrix needs Accessibility access to track your activity. X11 grants it without asking once Tamrix reaches your X display: click Enable to check again.
          </p>
        </div>
        <Button size="sm" onClick={requestAccessibility}>
          Enable
        </Button>
      </div>
    </div>
  );
}
