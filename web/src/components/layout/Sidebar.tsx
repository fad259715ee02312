import {
  ChartNoAxesGantt,
  ChevronLeft,
  Download,
  LayoutDashboard,
  MonitorSmartphone,
  Power,
  Settings,
  Target,
  type LucideIcon,
} from 'lucide-react';
import { useState } from 'react';
import { createPortal } from 'react-dom';
import { NavLink } from 'react-router';
import { useAppContext } from '../../context/AppContext';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';
import { MascotLogo } from '../MascotLogo';

export const SIDEBAR_COLLAPSED_KEY = 'tamrix-sidebar-collapsed';

/** Unreadable content counts as expanded. */
function readCollapsed(): boolean {
  try {
    return JSON.parse(window.localStorage.getItem(SIDEBAR_COLLAPSED_KEY) ?? 'false') === true;
  } catch (error) {
    console.warn('Sidebar state unreadable, shown expanded:', error);
    return false;
  }
}

function writeCollapsed(collapsed: boolean): void {
  try {
    window.localStorage.setItem(SIDEBAR_COLLAPSED_KEY, JSON.stringify(collapsed));
  } catch (error) {
    // Storage refused: the state still holds for this page.
    console.warn('Failed to keep the sidebar state:', error);
  }
}

interface SidebarNavItemProps {
  to: string;
  icon: LucideIcon;
  label: string;
  end?: boolean;
  isCollapsed: boolean;
  onNavigate?: () => void;
}

export function SidebarNavItem({ to, icon: Icon, label, end, isCollapsed, onNavigate }: SidebarNavItemProps) {
  // The tooltip goes to the body: the navigation scrolls and would clip it.
  const [tooltipAt, setTooltipAt] = useState<{ top: number; left: number } | null>(null);

  return (
    <NavLink
      to={to}
      end={end}
      title={isCollapsed ? label : undefined}
      onClick={onNavigate}
      onMouseEnter={(event) => {
        if (!isCollapsed) return;
        const rect = event.currentTarget.getBoundingClientRect();
        setTooltipAt({ top: rect.top + rect.height / 2, left: rect.right + 8 });
      }}
      onMouseLeave={() => setTooltipAt(null)}
      className={({ isActive }) =>
        cn(
          // Inset: the scrolling list would clip a ring drawn outside the link.
          'flex items-center gap-3 px-3 py-2 rounded-md text-sm font-medium transition-all relative group outline-none focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring',
          isActive ? 'bg-primary/10 text-primary' : 'text-muted-foreground hover:bg-secondary hover:text-foreground',
          isCollapsed && 'justify-center px-2',
        )
      }
    >
      <span className="flex h-5 w-5 shrink-0 items-center justify-center">
        <Icon size={20} />
      </span>
      {!isCollapsed && <span className="truncate">{label}</span>}
      {isCollapsed &&
        tooltipAt &&
        createPortal(
          <div
            role="tooltip"
            className="pointer-events-none fixed z-50 -translate-y-1/2 whitespace-nowrap rounded-md border bg-popover px-2 py-1 text-xs text-popover-foreground shadow-md"
            style={{ top: tooltipAt.top, left: tooltipAt.left }}
          >
            {label}
          </div>,
          document.body,
        )}
    </NavLink>
  );
}

/**
 * Ends the program as the tray's Quit does, its open rows closed first.
 * Desktops without a tray (GNOME's) leave no other way in the window.
 */
export function QuitButton({ isCollapsed }: { isCollapsed: boolean }) {
  const quit = () => {
    window.tamrix.application.quit().catch((error) => console.error('Failed to quit:', error));
  };
  return (
    <button
      type="button"
      onClick={quit}
      title={isCollapsed ? 'Quit Tamrix' : undefined}
      aria-label={isCollapsed ? 'Quit Tamrix' : undefined}
      className={cn(
        'flex w-full items-center gap-3 rounded-md px-3 py-2 text-sm font-medium text-muted-foreground outline-none transition-all hover:bg-secondary hover:text-foreground focus-visible:ring-2 focus-visible:ring-inset focus-visible:ring-ring',
        isCollapsed && 'justify-center px-2',
      )}
    >
      <span className="flex h-5 w-5 shrink-0 items-center justify-center">
        <Power size={20} />
      </span>
      {!isCollapsed && <span className="truncate">Quit Tamrix</span>}
    </button>
  );
}

const MAIN_ITEMS: Array<Omit<SidebarNavItemProps, 'isCollapsed' | 'onNavigate'>> = [
  { to: '/', icon: LayoutDashboard, label: 'Dashboard', end: true },
  { to: '/screen-time', icon: MonitorSmartphone, label: 'Screen Time' },
  { to: '/goals', icon: Target, label: 'Goals' },
  { to: '/timeline', icon: ChartNoAxesGantt, label: 'Timeline' },
  { to: '/export', icon: Download, label: 'Export' },
];

interface SidebarProps {
  /** Shown as the menu of a narrow window: always expanded, closed by a choice. */
  asMenu?: boolean;
  onNavigate?: () => void;
}

export function Sidebar({ asMenu = false, onNavigate }: SidebarProps) {
  const { isLoading } = useAppContext();
  const [stored, setCollapsed] = useState(readCollapsed);
  const collapsed = stored && !asMenu;

  const toggle = () => {
    const next = !stored;
    setCollapsed(next);
    writeCollapsed(next);
  };

  return (
    <aside
      data-collapsed={collapsed}
      className={cn(
        'relative flex h-full shrink-0 flex-col border-r transition-[width] duration-300 ease-in-out',
        asMenu ? 'bg-background shadow-xl' : 'bg-background/80 backdrop-blur-xl',
        collapsed ? 'w-20' : 'w-72',
      )}
    >
      <div className="h-8 shrink-0" {...dragRegionProps} />
      <div className={cn('flex h-16 shrink-0 items-center gap-3 border-b px-6', collapsed && 'justify-center px-0')}>
        <MascotLogo size={32} animated={isLoading} />
        {!collapsed && <span className="text-lg font-bold">Tamrix</span>}
      </div>
      {!asMenu && (
        <button
          type="button"
          onClick={toggle}
          title={collapsed ? 'Expand Sidebar' : 'Collapse Sidebar'}
          className="no-drag absolute -right-3 top-20 z-10 flex h-6 w-6 items-center justify-center rounded-full border bg-background text-muted-foreground shadow-sm hover:text-foreground"
        >
          <ChevronLeft size={14} className={cn('transition-transform duration-300', collapsed && 'rotate-180')} />
        </button>
      )}
      <nav className="no-drag scrollbar-none flex flex-1 flex-col gap-1.5 overflow-y-auto p-3">
        {MAIN_ITEMS.map((item) => (
          <SidebarNavItem key={item.to} {...item} isCollapsed={collapsed} onNavigate={onNavigate} />
        ))}
        {/* With the 6 px gap between items this leaves 16 px above the border. */}
        <div className="mt-2.5 flex flex-col gap-1.5 border-t pt-4">
          <SidebarNavItem to="/settings" icon={Settings} label="Settings" isCollapsed={collapsed} onNavigate={onNavigate} />
          <QuitButton isCollapsed={collapsed} />
        </div>
      </nav>
    </aside>
  );
}
