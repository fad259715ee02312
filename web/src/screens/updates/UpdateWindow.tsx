import { MascotLogo } from '../../components/MascotLogo';
import { Button } from '../../components/ui/button';
import { useAppVersion } from '../../hooks/useAppVersion';
import { dragRegionProps } from '../../lib/shell';
import { updateErrorDetail, useCheckOnMount, VersionStep } from './UpdatesPage';

// The window holds no plug-in grant, so it closes itself the standard way;
// the shell turns the page's request into closing the window.
const closeWindow = () => window.close();

export function UpdateWindow() {
  const version = useAppVersion();
  const { result, checking, check, openDownloadPage } = useCheckOnMount();

  return (
    <div data-screen="UpdateWindow" className="flex h-screen w-screen flex-col bg-background">
      <div className="drag-region flex h-8 shrink-0 items-center justify-center text-xs font-medium text-muted-foreground" {...dragRegionProps}>
        Software Update
      </div>
      <div className="flex flex-1 flex-col items-center justify-center gap-3 px-6 text-center">
        <MascotLogo size={80} animated={checking} />
        {checking ? (
          <>
            <p className="text-sm font-semibold">Checking for updates...</p>
            <p className="text-xs text-muted-foreground">Please wait</p>
          </>
        ) : result?.noServer ? (
          <>
            <p className="text-sm font-semibold">Updates are not checked</p>
            <p className="max-w-[250px] select-text break-words text-xs text-muted-foreground">{result.error}</p>
            <Button variant="outline" size="sm" onClick={closeWindow}>
              Close
            </Button>
          </>
        ) : result?.error ? (
          <>
            <p className="text-sm font-semibold text-red-500">Failed to check for updates</p>
            <p className="max-w-[250px] select-text break-words text-xs text-muted-foreground">{updateErrorDetail(result.error)}</p>
            <div className="flex gap-2">
              <Button variant="outline" size="sm" onClick={check}>
                Try Again
              </Button>
              <Button variant="ghost" size="sm" onClick={closeWindow}>
                Close
              </Button>
            </div>
          </>
        ) : result?.hasUpdate ? (
          <>
            <p className="text-sm font-semibold">New version available!</p>
            <VersionStep result={result} />
            {result.releaseNotes && (
              <p className="scrollbar-thin max-h-16 overflow-y-auto whitespace-pre-wrap text-xs text-muted-foreground">{result.releaseNotes}</p>
            )}
            <div className="flex gap-2">
              <Button size="sm" onClick={openDownloadPage}>
                Download Update
              </Button>
              <Button variant="ghost" size="sm" onClick={closeWindow}>
                Later
              </Button>
            </div>
          </>
        ) : result ? (
          <>
            <p className="text-sm font-semibold">You're up to date!</p>
            <p className="text-xs text-muted-foreground">v{result.currentVersion} is the latest version</p>
            <Button variant="outline" size="sm" onClick={closeWindow}>
              Close
            </Button>
          </>
        ) : null}
      </div>
      {version && <p className="pb-3 text-center text-[11px] text-muted-foreground">Tamrix v{version}</p>}
    </div>
  );
}
