import { Suspense } from 'react';
import { Outlet } from 'react-router';
import { dragRegionProps } from '../../lib/shell';
import { AccessibilityBanner } from './AccessibilityBanner';
import { RecordingBanner } from './RecordingBanner';
import { Sidebar } from './Sidebar';

export function AppLayout() {
  return (
    <div className="flex h-screen w-screen overflow-hidden bg-background">
      <Sidebar />
      <div className="flex flex-1 flex-col overflow-hidden">
        <div className="h-8 shrink-0" {...dragRegionProps} />
        <AccessibilityBanner />
        <RecordingBanner />
        <main className="scrollbar-thin flex-1 overflow-y-auto">
          {/* The frame stays drawn while a screen's code arrives. */}
          <Suspense fallback={null}>
            <Outlet />
          </Suspense>
        </main>
      </div>
    </div>
  );
}
