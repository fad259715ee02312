import { HashRouter, Navigate, Route, Routes } from 'react-router';
import { AppLayout } from './components/layout/AppLayout';
import { AppProvider } from './context/AppContext';
import { AppDetailPage } from './screens/app-detail/AppDetailPage';
import { DashboardPage } from './screens/dashboard/DashboardPage';
import { ExportPage } from './screens/export/ExportPage';
import { GoalDetailPage } from './screens/goals/GoalDetailPage';
import { GoalsPage } from './screens/goals/GoalsPage';
import { HistoryPage } from './screens/history/HistoryPage';
import { OnboardingPage } from './screens/onboarding/OnboardingPage';
import { LimitOverlay } from './screens/overlays/LimitOverlay';
import { PomodoroOverlay } from './screens/overlays/PomodoroOverlay';
import { PomodoroHistoryPage } from './screens/pomodoro/PomodoroHistoryPage';
import { PomodoroPage } from './screens/pomodoro/PomodoroPage';
import { LimitDetailPage } from './screens/screen-time/LimitDetailPage';
import { ScreenTimePage } from './screens/screen-time/ScreenTimePage';
import { SettingsPage } from './screens/settings/SettingsPage';
import { TimelinePage } from './screens/timeline/TimelinePage';
import { UpdateWindow } from './screens/updates/UpdateWindow';
import { UpdatesPage } from './screens/updates/UpdatesPage';

/** Hash routes: every window loads the same page and its address picks the screen. */
export function AppRoutes() {
  return (
    <HashRouter>
      <AppProvider>
        <Routes>
          <Route path="/onboarding" element={<OnboardingPage />} />
          <Route path="/pomodoro-overlay" element={<PomodoroOverlay />} />
          <Route path="/limit-overlay" element={<LimitOverlay />} />
          <Route path="/update-window" element={<UpdateWindow />} />
          <Route element={<AppLayout />}>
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
      </AppProvider>
    </HashRouter>
  );
}
