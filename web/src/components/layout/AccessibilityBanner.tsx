import { TriangleAlert } from 'lucide-react';
import { useAppContext } from '../../context/AppContext';
import { Button } from '../ui/button';

/** Shown only once a check has answered that the permission is missing. */
export function AccessibilityBanner() {
  const { hasAccessibility } = useAppContext();
  if (hasAccessibility !== false) return null;

  const enable = () => {
    window.tamrix.permissions.request('accessibility').catch((error) => {
      console.error('Failed to request accessibility permission:', error);
    });
  };

  return (
    <div className="px-6 pt-2">
      <div className="no-drag flex items-center gap-4 rounded-lg border border-destructive/40 bg-destructive/10 p-4">
        <div className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-destructive/15 text-destructive">
          <TriangleAlert size={16} />
        </div>
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold">Accessibility Permission Required</p>
          <p className="text-sm text-muted-foreground">
            Tamrix needs Accessibility access to track your activity. Click Enable to open System Settings.
          </p>
        </div>
        <Button size="sm" onClick={enable}>
          Enable
        </Button>
      </div>
    </div>
  );
}
