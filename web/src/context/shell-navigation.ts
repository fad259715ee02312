/** Tray and window events that move the main window to a screen. */
import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { subscribeShellEvent } from '../lib/shell';

const NAVIGATION_EVENTS: Array<[string, string]> = [
  ['navigate:pomodoro', '/pomodoro'],
  ['action:checkUpdates', '/updates'],
  ['action:openAbout', '/onboarding'],
  ['action:openExport', '/export'],
  ['action:openSettings', '/settings'],
];

export function useShellNavigation(): void {
  const navigate = useNavigate();
  // Overlay windows never navigate. `navigate` changes with every route, so it is
  // read through a ref: the listeners are registered once, not on each navigation.
  const navigateRef = useRef(navigate);
  navigateRef.current = navigate;
  useEffect(() => {
    if (window.location.href.includes('overlay')) return;
    const go = (path: string) => navigateRef.current(path);
    const unsubscribers = NAVIGATION_EVENTS.map(([event, path]) => subscribeShellEvent(event, () => go(path)));
    unsubscribers.push(subscribeShellEvent<number>('navigate:goal-detail', (record) => go(`/screen-time/${record.payload}`)));
    return () => unsubscribers.forEach((unsubscribe) => unsubscribe());
  }, []);
}
