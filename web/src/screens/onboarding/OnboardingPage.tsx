import { Brain, ChartColumn, Check, Lock, LogIn, ShieldAlert, Target, type LucideIcon } from 'lucide-react';
import type { HTMLAttributes, ReactNode } from 'react';
import { useNavigate } from 'react-router';
import { MascotLogo } from '../../components/MascotLogo';
import { Badge } from '../../components/ui/badge';
import { Button } from '../../components/ui/button';
import { Switch } from '../../components/ui/switch';
import { TitleText } from '../../components/ui/title-text';
import { useAppContext } from '../../context/AppContext';
import { requestAccessibility, useAccessibilityCheck } from '../../hooks/useAccessibilityPermission';
import { dragRegionProps } from '../../lib/shell';
import { cn } from '../../lib/utils';
import { useLaunchAtLogin } from '../settings/useLaunchAtLogin';

const FEATURES: Array<{ icon: LucideIcon; title: string; text: string; badge?: string }> = [
  { icon: Lock, title: 'Your Data Stays Private', text: 'Work offline. No accounts. You own your data.', badge: 'Always' },
  { icon: ChartColumn, title: 'See Where Your Time Goes', text: 'Automatic tracking. No manual timers. No logging. Just data.' },
  { icon: Brain, title: 'Understand Your Patterns', text: 'Deep work. Focus scores. Export to ChatGPT or Claude for insights.' },
  { icon: Target, title: 'Stay on Track with Your Goals', text: 'Set goals. Track progress. Block distractions. Simple discipline.' },
];

export function OnboardingPage() {
  const navigate = useNavigate();
  const { updateSetting } = useAppContext();
  const permission = useAccessibilityCheck();
  const login = useLaunchAtLogin();
  const granted = permission.granted === true;

  const finish = async () => {
    await updateSetting('onboardingCompleted', true);
    navigate('/');
  };

  return (
    <div data-screen="OnboardingPage" className="flex h-screen w-screen flex-col bg-background">
      <div className="drag-region h-12 shrink-0" {...dragRegionProps} />
      <div className="scrollbar-thin flex-1 overflow-y-auto px-5 pb-10">
        <div className="mx-auto flex max-w-md flex-col gap-8">
          <div className="flex flex-col items-center gap-3 text-center">
            <MascotLogo size={48} animated={false} />
            <h1 className="text-2xl font-bold tracking-tight">Own Your Time. Achieve Your Goals.</h1>
            <p className="text-sm text-muted-foreground">See where your time goes. Stay on track. Reach what matters.</p>
          </div>

          <div className="flex flex-col gap-2">
            {FEATURES.map(({ icon: Icon, title, text, badge }, i) => (
              <div
                key={title}
                className={cn('flex items-start gap-3 rounded-lg border p-3', i === 0 ? 'border-primary/30 bg-primary/5' : 'border-transparent')}
              >
                <div
                  className={cn(
                    'flex h-9 w-9 shrink-0 items-center justify-center rounded-lg',
                    i === 0 ? 'bg-primary/10 text-primary' : 'bg-secondary text-muted-foreground',
                  )}
                >
                  <Icon size={18} />
                </div>
                <div className="flex flex-col gap-0.5">
                  <span className="flex items-center gap-2 text-sm font-semibold">
                    {title}
                    {badge && (
                      <Badge shape="tag" tone="primary" className="bg-primary/10 font-semibold uppercase tracking-wide">
                        {badge}
                      </Badge>
                    )}
                  </span>
                  <span className="text-sm text-muted-foreground">{text}</span>
                </div>
              </div>
            ))}
          </div>

          <SetupSection title="Quick Setup">
            <SetupRow
              data-testid="tracking-card"
              className={cn(granted && 'border-success/40 bg-success/5')}
              tileClassName={granted ? 'bg-success/15 text-success' : 'bg-secondary text-muted-foreground'}
              icon={granted ? <Check size={18} /> : <ShieldAlert size={18} />}
              title={
                <>
                  Enable Tracking
                  <span className={cn('text-xs font-medium', granted ? 'text-success' : 'text-warning')}>
                    {granted ? 'Active' : 'Required'}
                  </span>
                </>
              }
              text={granted ? 'Tracking your apps and activity' : 'Required to track where your time goes'}
              action={
                !granted && (
                  <Button size="sm" onClick={requestAccessibility}>
                    Enable
                  </Button>
                )
              }
            />
          </SetupSection>

          <SetupSection title="Preferences">
            <SetupRow
              tileClassName="bg-secondary text-muted-foreground"
              icon={<LogIn size={18} />}
              title="Open at Login"
              text="Start Tamrix automatically when you log in"
              action={<Switch aria-label="Open at Login" checked={login.enabled} disabled={login.checking} onCheckedChange={login.toggle} />}
            />
          </SetupSection>

          <div className="flex flex-col gap-2">
            <Button
              size="lg"
              variant={granted ? 'default' : 'secondary'}
              className="w-full"
              disabled={!permission.checked}
              onClick={finish}
            >
              {granted ? 'Get Started' : 'Continue Without Full Tracking'}
            </Button>
            {!granted && (
              <p className="text-center text-xs text-muted-foreground">
                Tracking permission is required to see where your time goes.
              </p>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}

function SetupSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <div className="flex flex-col gap-3">
      <h2 className="text-xs font-semibold uppercase tracking-wider text-muted-foreground">{title}</h2>
      {children}
    </div>
  );
}

interface SetupRowProps extends Omit<HTMLAttributes<HTMLDivElement>, 'title'> {
  icon: ReactNode;
  tileClassName: string;
  title: ReactNode;
  text: string;
  action: ReactNode;
}

/** A round icon tile, a title over a line of text, and the row's switch or button. */
function SetupRow({ icon, tileClassName, title, text, action, className, ...props }: SetupRowProps) {
  return (
    <div className={cn('flex items-center gap-3 rounded-lg border p-4', className)} {...props}>
      <div className={cn('flex h-10 w-10 shrink-0 items-center justify-center rounded-full', tileClassName)}>{icon}</div>
      <TitleText className="flex-1" titleClassName="flex items-center gap-2 font-semibold" title={title} text={text} />
      {action}
    </div>
  );
}
