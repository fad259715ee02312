/** The settings every screen reads: asked for at start, written one key at a time. */
import { useCallback } from 'react';
import { useCommand } from '../hooks/useCommand';
import type { AppSettings } from '../generated/contract';

export const DEFAULT_SETTINGS: AppSettings = {
  trackKeystrokes: true,
  trackMouseClicks: true,
  launchAtLogin: false,
  idleTimeoutMs: 300000,
  breakReminderMs: 0,
  onboardingCompleted: false,
};

export function useSettingsStore() {
  const settingsLoad = useCommand(() => window.tamrix.settings.getAll(), [], {
    initial: DEFAULT_SETTINGS,
    failure: 'Failed to load settings:',
  });
  const { data: settings, setData: setSettings } = settingsLoad;

  const updateSetting = useCallback(
    async <K extends keyof AppSettings>(key: K, value: AppSettings[K]) => {
      try {
        await window.tamrix.settings.set(key, value);
        setSettings((current) => ({ ...current, [key]: value }));
      } catch (error) {
        console.error('Failed to update setting:', error);
      }
    },
    [setSettings],
  );

  return { settings, settingsLoaded: !settingsLoad.loading, updateSetting };
}
