import { Menu } from 'lucide-react';
import { Suspense, useState } from 'react';
import { Outlet } from 'react-router';
import { dragRegionProps } from '../../lib/shell';
import { AccessibilityBanner } from './AccessibilityBanner';
import { DesktopAccessNotice } from './DesktopAccessNotice';
import { RecordingBanner } from './RecordingBanner';
import { Sidebar } from './Sidebar';

// A window narrower than md (a tiling window manager's half or third of a
// screen) folds the sidebar into a menu, so the screen gets the width.
export function AppLayout() {
  const [menuOpen, setMenuOpen] = useState(false);
  const closeMenu = () => setMenuOpen(false);
  return (
    <div className="flex h-screen w-screen overflow-hidden bg-background">
      <div className="hidden md:flex">
        <Sidebar />
      </div>
      {menuOpen && (
        <div className="fixed inset-0 z-40 md:hidden" data-testid="navigation-menu">
          <div className="absolute inset-0 bg-black/40" onClick={closeMenu} />
          <div className="absolute inset-y-0 left-0 flex max-w-[85vw]">
            <Sidebar asMenu onNavigate={closeMenu} />
          </div>
        </div>
      )}
      <div className="flex min-w-0 flex-1 flex-col overflow-hidden">
        <div className="flex h-8 shrink-0 items-center px-2" {...dragRegionProps}>
          <button
            type="button"
            onClick={() => setMenuOpen(true)}
            title="Menu"
            aria-label="Menu"
            className="no-drag flex h-7 w-7 items-center justify-center rounded-md text-muted-foreground hover:bg-secondary hover:text-foreground md:hidden"
          >
            <Menu size={18} />
          </button>
        </div>
        <AccessibilityBanner />
        <DesktopAccessNotice />
        <RecordingBanner />
        <main className="scrollbar-thin @container min-w-0 flex-1 overflow-y-auto">
          {/* The frame stays drawn while a screen's code arrives. */}
          <Suspense fallback={null}>
            <Outlet />
          </Suspense>
        </main>
      </div>
    </div>
  );
}
