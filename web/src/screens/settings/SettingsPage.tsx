import { ChevronRight, Settings as SettingsIcon, TriangleAlert } from 'lucide-react';
import { type HTMLAttributes, type ReactNode } from 'react';
import { useNavigate } from 'react-router';
import {
  AlertDialog,
  AlertDialogAction,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
  AlertDialogTrigger,
} from '../../components/ui/alert-dialog';
import { Button, buttonVariants } from '../../components/ui/button';
import { Card, CardContent, CardHeader, CardTitle } from '../../components/ui/card';
import { SegmentedControl } from '../../components/ui/segmented-control';
import { Select } from '../../components/ui/select';
import { Switch } from '../../components/ui/switch';
import { TitleText } from '../../components/ui/title-text';
import { useAppContext, type AppContextValue } from '../../context/AppContext';
import { useAppVersion } from '../../hooks/useAppVersion';
import type { AppSettings } from '../../generated/contract';
import { BreakMinutesField } from './BreakMinutesField';
import { IDLE_TIMEOUT_MINUTES, QUICK_BREAK_MINUTES } from './bounds';
import { useLaunchAtLogin } from './useLaunchAtLogin';

export function SettingsPage() {
  const navigate = useNavigate();
  const { settings, updateSetting, handleClearData } = useAppContext();
  const version = useAppVersion();
  return (
    <SettingsView
      settings={settings}
      updateSetting={updateSetting}
      onClearData={handleClearData}
      version={version}
      onRunSetup={() => navigate('/onboarding')}
      onCheckUpdates={() => navigate('/updates?from=settings')}
    />
  );
}

interface SettingsViewProps {
  settings: AppSettings;
  updateSetting: AppContextValue['updateSetting'];
  onClearData: () => void;
  version: string;
  onRunSetup: () => void;
  onCheckUpdates: () => void;
}

function SettingRow({ title, text, children }: { title: string; text: ReactNode; children: ReactNode }) {
  return (
    <div className="flex items-center justify-between gap-6">
      <TitleText title={title} text={text} />
      {children}
    </div>
  );
}

function SectionCard({ title, children, ...card }: { title: string; children: ReactNode } & HTMLAttributes<HTMLDivElement>) {
  return (
    <Card {...card}>
      <CardHeader className="pb-4">
        <CardTitle className="text-base">{title}</CardTitle>
      </CardHeader>
      <CardContent className="flex flex-col gap-4">{children}</CardContent>
    </Card>
  );
}

function Note({ children }: { children: ReactNode }) {
  return <p className="text-xs text-muted-foreground">{children}</p>;
}

export function SettingsView({ settings, updateSetting, onClearData, version, onRunSetup, onCheckUpdates }: SettingsViewProps) {
  const login = useLaunchAtLogin();
  const breakMinutes = Math.round(settings.breakReminderMs / 60000);
  const idleMinutes = settings.idleTimeoutMs / 60000;
  const idleOptions = IDLE_TIMEOUT_MINUTES.includes(idleMinutes) ? IDLE_TIMEOUT_MINUTES : [idleMinutes, ...IDLE_TIMEOUT_MINUTES];

  return (
    <div data-screen="SettingsPage" className="flex h-full flex-col">
      <div className="px-5 py-4">
        <h1 className="text-2xl font-semibold">Settings</h1>
      </div>
      <div className="flex flex-col gap-4 px-5 pb-8">
        <SectionCard title="General">
          <SettingRow title="Open at Login" text="Automatically start Tamrix when you log in">
            <Switch aria-label="Open at Login" checked={login.enabled} disabled={login.checking} onCheckedChange={login.toggle} />
          </SettingRow>
          <Note>
            When enabled, Tamrix will start in the background when you log in. Click the tray icon and choose Show Tamrix
            to open the app.
            {login.enabled && (
              <>
                <br />
                If it doesn't work, enable Tamrix in{' '}
                <button
                  type="button"
                  className="text-primary underline-offset-4 hover:underline"
                  onClick={() =>
                    window.tamrix.autostart.openSettings().catch((error) => console.error('Failed to open autostart folder:', error))
                  }
                >
                  your desktop's startup applications
                </button>{' '}
                under "com.tamrix.app.desktop", its XDG autostart entry.
              </>
            )}
          </Note>
        </SectionCard>

        <SectionCard title="Tracking">
          <SettingRow title="Keystroke Tracking" text="Track keyboard activity for productivity insights">
            <Switch
              aria-label="Keystroke Tracking"
              checked={settings.trackKeystrokes}
              onCheckedChange={() => void updateSetting('trackKeystrokes', !settings.trackKeystrokes)}
            />
          </SettingRow>
          <p className="rounded-md bg-primary/5 px-3 py-2 text-xs text-muted-foreground">
            Counts keystrokes for productivity tracking. For privacy, which keys are pressed is never recorded.
          </p>
          <SettingRow title="Track Mouse Clicks" text="Record mouse click activity">
            <Switch
              aria-label="Track Mouse Clicks"
              checked={settings.trackMouseClicks}
              onCheckedChange={() => void updateSetting('trackMouseClicks', !settings.trackMouseClicks)}
            />
          </SettingRow>
        </SectionCard>

        <SectionCard
          title="Updates"
          role="button"
          tabIndex={0}
          onClick={onCheckUpdates}
          onKeyDown={(event) => {
            if (event.key === 'Enter' || event.key === ' ') onCheckUpdates();
          }}
          className="cursor-pointer transition-colors hover:bg-accent/50"
        >
          <SettingRow title="Check for Updates" text={version ? `Current version: ${version}` : 'Check if a new version is available'}>
            <ChevronRight size={18} className="text-muted-foreground" />
          </SettingRow>
        </SectionCard>

        <SectionCard title="Break Reminders">
          <SettingRow title="Remind After" text="Get reminded to take a break after continuous use">
            <BreakMinutesField minutes={breakMinutes} onSave={(minutes) => void updateSetting('breakReminderMs', minutes * 60000)} />
          </SettingRow>
          <div className="flex items-center gap-2">
            <span className="text-xs text-muted-foreground">Quick:</span>
            <SegmentedControl
              variant="filled"
              size="sm"
              value={breakMinutes}
              options={QUICK_BREAK_MINUTES.map((minutes) => ({ value: minutes, label: minutes === 0 ? 'Off' : `${minutes}m` }))}
              onChange={(minutes) => void updateSetting('breakReminderMs', minutes * 60000)}
              className="flex-nowrap gap-2"
            />
          </div>
          <Note>
            {settings.breakReminderMs > 0
              ? `You'll receive a notification when you've been using an app continuously for ${breakMinutes} minutes without switching (idle time excluded). Take regular breaks to stay healthy!`
              : 'Enter a number (or use quick presets) to get notified when you\'ve been working continuously for too long. Recommended: 50-90 minutes. Set to 0 to disable.'}
          </Note>
        </SectionCard>

        <SectionCard title="Idle Detection">
          <SettingRow title="Idle Timeout" text="Pause tracking when inactive for this duration">
            <div className="w-36">
              <Select
                size="sm"
                aria-label="Idle Timeout"
                value={idleMinutes}
                onChange={(event) => void updateSetting('idleTimeoutMs', parseInt(event.target.value, 10) * 60000)}
              >
                {idleOptions.map((minutes) => (
                  <option key={minutes} value={minutes}>
                    {minutes === 1 ? '1 minute' : `${minutes} minutes`}
                  </option>
                ))}
              </Select>
            </div>
          </SettingRow>
          <Note>
            When you stop using your keyboard and mouse for this amount of time, tracking will automatically pause. It will
            resume when you become active again.
          </Note>
        </SectionCard>

        <SectionCard title="Data Management">
          <SettingRow title="Clear All Data" text="Delete all tracking history and start fresh">
            <ClearDataButton onConfirm={onClearData} />
          </SettingRow>
        </SectionCard>

        <SectionCard title="About & Setup">
          <SettingRow title="Permissions Setup" text="Review permissions and go through the initial setup again">
            <Button variant="outline" size="sm" className="gap-2" onClick={onRunSetup}>
              <SettingsIcon size={14} />
              Run Setup
            </Button>
          </SettingRow>
        </SectionCard>

        <Card>
          <CardContent className="flex flex-col gap-1 p-6">
            <h3 className="text-sm font-semibold">Privacy</h3>
            <p className="text-sm text-muted-foreground">
              All data is stored locally on your device. No data is sent to any external servers.
            </p>
          </CardContent>
        </Card>
      </div>
    </div>
  );
}

function ClearDataButton({ onConfirm }: { onConfirm: () => void }) {
  return (
    <AlertDialog>
      {/* A plain button: the pop-up role makes some readers call it a combo box. */}
      <AlertDialogTrigger asChild aria-haspopup={undefined}>
        <Button variant="destructive" size="sm">
          Clear Data
        </Button>
      </AlertDialogTrigger>
      <AlertDialogContent>
        <AlertDialogHeader>
          <div className="flex items-center gap-3">
            <div className="flex h-10 w-10 items-center justify-center rounded-full bg-destructive/15 text-destructive">
              <TriangleAlert size={18} />
            </div>
            <AlertDialogTitle>Clear All Data?</AlertDialogTitle>
          </div>
          <AlertDialogDescription asChild>
            <div className="flex flex-col gap-2 text-sm text-muted-foreground">
              <p>This will permanently delete:</p>
              <ul className="list-disc pl-5">
                <li>All activity tracking history (sessions, events and idle periods)</li>
                <li>All Pomodoro session records</li>
                <li>All goal notifications, extensions and rest days</li>
              </ul>
              <p>Your goals, category customizations and custom Pomodoro apps are kept.</p>
              <p className="font-semibold text-foreground">This action cannot be undone.</p>
            </div>
          </AlertDialogDescription>
        </AlertDialogHeader>
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          <AlertDialogAction className={buttonVariants({ variant: 'destructive' })} onClick={onConfirm}>
            Yes, Clear All Data
          </AlertDialogAction>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
