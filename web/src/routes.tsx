import { lazy, Suspense, useEffect, type ComponentType } from 'react';
import { HashRouter, Navigate, Route, Routes } from 'react-router';
import { AppLayout } from './components/layout/AppLayout';
import { preloadDayPicker } from './components/ui/calendar';
import { AppProvider } from './context/AppContext';
import { preloadActivityPlot } from './screens/dashboard/ActivityChart';
import { DashboardPage } from './screens/dashboard/DashboardPage';

/** A screen whose code is fetched when it is first shown. */
function screen<K extends string>(load: () => Promise<Record<K, ComponentType>>, name: K) {
  return lazy(() => load().then((module) => ({ default: module[name] })));
}

// The frame and the dashboard come with the page; every other screen, the
// overlays included, when first visited.
const AppDetailPage = screen(() => import('./screens/app-detail/AppDetailPage'), 'AppDetailPage');
const ExportPage = screen(() => import('./screens/export/ExportPage'), 'ExportPage');
const GoalDetailPage = screen(() => import('./screens/goals/GoalDetailPage'), 'GoalDetailPage');
const GoalsPage = screen(() => import('./screens/goals/GoalsPage'), 'GoalsPage');
const HistoryPage = screen(() => import('./screens/history/HistoryPage'), 'HistoryPage');
const OnboardingPage = screen(() => import('./screens/onboarding/OnboardingPage'), 'OnboardingPage');
const LimitOverlay = screen(() => import('./screens/overlays/LimitOverlay'), 'LimitOverlay');
const PomodoroOverlay = screen(() => import('./screens/overlays/PomodoroOverlay'), 'PomodoroOverlay');
const PomodoroHistoryPage = screen(() => import('./screens/pomodoro/PomodoroHistoryPage'), 'PomodoroHistoryPage');
const PomodoroPage = screen(() => import('./screens/pomodoro/PomodoroPage'), 'PomodoroPage');
const LimitDetailPage = screen(() => import('./screens/screen-time/LimitDetailPage'), 'LimitDetailPage');
const ScreenTimePage = screen(() => import('./screens/screen-time/ScreenTimePage'), 'ScreenTimePage');
const SettingsPage = screen(() => import('./screens/settings/SettingsPage'), 'SettingsPage');
const TimelinePage = screen(() => import('./screens/timeline/TimelinePage'), 'TimelinePage');
const UpdateWindow = screen(() => import('./screens/updates/UpdateWindow'), 'UpdateWindow');
const UpdatesPage = screen(() => import('./screens/updates/UpdatesPage'), 'UpdatesPage');

/**
 * The main window's frame. Every screen in it leads back to the dashboard:
 * once the page has loaded, the chart's and the calendar's code are fetched
 * while nothing else runs, so that a day picked elsewhere opens with its bars
 * drawn at once and the first calendar opened shows at once.
 */
function MainFrame() {
  useEffect(() => {
    // When the page is idle; where the engine has no idle callback, on the
    // turn after the load.
    const whenIdle = window.requestIdleCallback?.bind(window) ?? ((run: () => void) => window.setTimeout(run, 0));
    const cancel = window.cancelIdleCallback?.bind(window) ?? window.clearTimeout.bind(window);
    let pending: number | undefined;
    const fetchChart = () => {
      pending = whenIdle(() => {
        void preloadActivityPlot().catch((error) => console.warn('The chart code did not load ahead:', error));
        void preloadDayPicker().catch((error) => console.warn('The calendar code did not load ahead:', error));
      });
    };
    if (document.readyState === 'complete') fetchChart();
    else window.addEventListener('load', fetchChart, { once: true });
    return () => {
      window.removeEventListener('load', fetchChart);
      if (pending !== undefined) cancel(pending);
    };
  }, []);
  return <AppLayout />;
}

/**
 * Hash routes: every window loads the same page and its address picks the
 * screen. A screen is drawn in one pass: rendered as a transition, it would be
 * cut into slices with every answer and frame of the moment run in between.
 */
export function AppRoutes() {
  return (
    <HashRouter useTransitions={false}>
      <AppProvider>
        <Suspense fallback={null}>
          <Routes>
            <Route path="/onboarding" element={<OnboardingPage />} />
            <Route path="/pomodoro-overlay" element={<PomodoroOverlay />} />
            <Route path="/limit-overlay" element={<LimitOverlay />} />
            <Route path="/update-window" element={<UpdateWindow />} />
            <Route element={<MainFrame />}>
              <Route path="/" element={<DashboardPage />} />
              <Route path="/app/:appName" element={<AppDetailPage />} />
              <Route path="/settings" element={<SettingsPage />} />
              <Route path="/screen-time" element={<ScreenTimePage />} />
              <Route path="/screen-time/:goalId" element={<LimitDetailPage />} />
              <Route path="/goals" element={<GoalsPage />} />
              <Route path="/goals/:goalId" element={<GoalDetailPage />} />
              <Route path="/history" element={<HistoryPage />} />
              <Route path="/timeline" element={<TimelinePage />} />
              <Route path="/export" element={<ExportPage />} />
              <Route path="/pomodoro" element={<PomodoroPage />} />
              <Route path="/pomodoro/history" element={<PomodoroHistoryPage />} />
              <Route path="/updates" element={<UpdatesPage />} />
            </Route>
            <Route path="*" element={<Navigate to="/" replace />} />
          </Routes>
        </Suspense>
      </AppProvider>
    </HashRouter>
  );
}
