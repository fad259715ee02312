import { HashRouter, Navigate, Route, Routes } from 'react-router';
import { AppLayout } from './components/layout/AppLayout';
import { AppProvider } from './context/AppContext';
import { AppDetailPage } from './screens/app-detail/AppDetailPage';
import { DashboardPage } from './screens/dashboard/DashboardPage';
import { HistoryPage } from './screens/history/HistoryPage';
import { ScreenPending } from './screens/pending/ScreenPending';
import { TimelinePage } from './screens/timeline/TimelinePage';

/** Hash routes: every window loads the same page and its address picks the screen. */
export function AppRoutes() {
  return (
    <HashRouter>
      <AppProvider>
        <Routes>
          <Route path="/onboarding" element={<ScreenPending name="OnboardingPage" />} />
          <Route path="/pomodoro-overlay" element={<ScreenPending name="PomodoroOverlay" bare />} />
          <Route path="/limit-overlay" element={<ScreenPending name="LimitOverlay" bare />} />
          <Route path="/update-window" element={<ScreenPending name="UpdateWindow" />} />
          <Route element={<AppLayout />}>
            <Route path="/" element={<DashboardPage />} />
            <Route path="/app/:appName" element={<AppDetailPage />} />
            <Route path="/settings" element={<ScreenPending name="SettingsPage" />} />
            <Route path="/screen-time" element={<ScreenPending name="ScreenTimePage" />} />
            <Route path="/screen-time/:goalId" element={<ScreenPending name="LimitDetailPage" />} />
            <Route path="/goals" element={<ScreenPending name="GoalsPage" />} />
            <Route path="/goals/:goalId" element={<ScreenPending name="GoalDetailPage" />} />
            <Route path="/history" element={<HistoryPage />} />
            <Route path="/timeline" element={<TimelinePage />} />
            <Route path="/export" element={<ScreenPending name="ExportPage" />} />
            <Route path="/pomodoro" element={<ScreenPending name="PomodoroPage" />} />
            <Route path="/pomodoro/history" element={<ScreenPending name="PomodoroHistoryPage" />} />
            <Route path="/updates" element={<ScreenPending name="UpdatesPage" />} />
          </Route>
          <Route path="*" element={<Navigate to="/" replace />} />
        </Routes>
      </AppProvider>
    </HashRouter>
  );
}
