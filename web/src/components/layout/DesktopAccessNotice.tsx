import { PlugZap } from 'lucide-react';
import { useEffect } from 'react';
import { useCommand } from '../../hooks/useCommand';
import { Button } from '../ui/button';

const NOT_RECORDED = 'programs that run natively under GNOME are not recorded, and a limit screen can be switched away from';

/** What the notice says in each state; nothing once the extension runs. */
export function desktopAccessText(state: string): { heading: string; body: string; asks: boolean } | null {
  switch (state) {
    case 'notAsked':
      return {
        heading: 'Let Tamrix see the window in front in GNOME',
        body:
          'GNOME shows which window is in front only to its extensions. Tamrix comes with one: allowed, it records ' +
          'every program you use, keeps limit screens in front, and binds Ctrl+Shift+O to show or hide Tamrix. ' +
          `Without it, ${NOT_RECORDED}.`,
        asks: true,
      };
    case 'needsLogin':
      return {
        heading: 'Log out and back in to finish',
        body: `GNOME loads a new extension only at login. Until then, ${NOT_RECORDED}.`,
        asks: false,
      };
    case 'declined':
      return { heading: "Tamrix's GNOME extension is not allowed", body: `Without it, ${NOT_RECORDED}.`, asks: true };
    case 'extensionsOff':
      return {
        heading: 'Extensions are switched off in GNOME',
        body: `Switch them on in the Extensions app; until then, ${NOT_RECORDED}.`,
        asks: false,
      };
    default:
      return null;
  }
}

/** Asks once, in the window, before the desktop's extension is switched on; then says what is missing without it. */
export function DesktopAccessNotice() {
  const asked = useCommand(() => window.tamrix.permissions.getDesktopAccess(), [], {
    failure: 'Failed to read what the desktop allows:',
  });
  const { data: status, reload, setData } = asked;
  // A page loaded before the core had started was refused its first ask.
  useEffect(() => {
    const again = () => void (status === null && reload());
    window.addEventListener('focus', again);
    return () => window.removeEventListener('focus', again);
  }, [status, reload]);
  const text = status ? desktopAccessText(status.state) : null;
  if (!status || !text) return null;

  const answer = (allow: boolean) => {
    window.tamrix.permissions
      .answerDesktopAccess(allow)
      .then(setData)
      .catch((error) => console.error('Failed to answer the desktop:', error));
  };

  return (
    <div className="px-6 pb-2 pt-2" role="region" aria-label="GNOME extension">
      <div className="no-drag flex items-center gap-4 rounded-lg border border-primary/40 bg-primary/5 p-4">
        <div className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-primary/15 text-primary">
          <PlugZap size={16} />
        </div>
        <div className="min-w-0 flex-1">
          <p className="text-sm font-semibold">{text.heading}</p>
          <p className="text-sm text-muted-foreground">{text.body}</p>
        </div>
        {text.asks && (
          <div className="flex shrink-0 gap-2">
            {status.state === 'notAsked' && (
              <Button size="sm" variant="outline" onClick={() => answer(false)}>
                Not Now
              </Button>
            )}
            <Button size="sm" onClick={() => answer(true)}>
              Allow
            </Button>
          </div>
        )}
      </div>
    </div>
  );
}
