import { ArrowRight } from 'lucide-react';
import { useEffect } from 'react';
import { useNavigate, useSearchParams } from 'react-router';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { MascotLogo } from '../../components/MascotLogo';
import { Button } from '../../components/ui/button';
import { useAppVersion } from '../../hooks/useAppVersion';
import { useUpdateCheck } from '../../hooks/useUpdateCheck';
import type { UpdateCheckResult } from '../../generated/contract';

/** Starts one check when the screen mounts; a failed call is only logged. */
export function useCheckOnMount() {
  const update = useUpdateCheck();
  const { checkForUpdate } = update;
  const check = () => {
    checkForUpdate().catch((error) => console.error('Failed to check for updates:', error));
  };
  useEffect(check, [checkForUpdate]);
  return { ...update, check };
}

const HEADING = 'Failed to check for updates';

/** The core's error text under the heading that already says it failed: "Failed to check for updates: timeout" → "timeout". */
export function updateErrorDetail(error: string): string {
  return error.startsWith(`${HEADING}: `) ? error.slice(HEADING.length + 2) : error;
}

/** "v1.0.1 → v1.1.0" of a newer release. */
export function VersionStep({ result }: { result: UpdateCheckResult }) {
  return (
    <div className="flex items-center gap-2 text-sm tabular-nums">
      <span className="text-muted-foreground">v{result.currentVersion}</span>
      <ArrowRight size={14} className="text-muted-foreground" />
      <span className="font-semibold text-primary">v{result.latestVersion}</span>
    </div>
  );
}

export function UpdatesPage() {
  const navigate = useNavigate();
  const [params] = useSearchParams();
  const version = useAppVersion();
  const { result, checking, check, openDownloadPage } = useCheckOnMount();
  const back = () => navigate(params.get('from') === 'settings' ? '/settings' : '/');

  return (
    <div data-screen="UpdatesPage" className="flex h-full flex-col">
      <ScreenHeader onBack={back} title="Updates" dragStrip={false} />
      <div className="flex flex-1 flex-col items-center justify-center gap-4 px-8 text-center">
        <MascotLogo size={100} animated={checking} />
        {result?.noServer ? (
          <>
            <p className="text-lg font-semibold">Updates are not checked</p>
            <p className="max-w-md select-text text-sm text-muted-foreground">{result.error}</p>
          </>
        ) : result?.error ? (
          <>
            <p className="text-lg font-semibold text-red-500">Failed to check for updates</p>
            <p className="max-w-md select-text text-sm text-muted-foreground">{updateErrorDetail(result.error)}</p>
            <Button variant="outline" onClick={check}>
              Try Again
            </Button>
          </>
        ) : result?.hasUpdate ? (
          <>
            <p className="text-lg font-semibold">New version available!</p>
            <VersionStep result={result} />
            {result.releaseNotes && <p className="max-w-md whitespace-pre-wrap text-sm text-muted-foreground">{result.releaseNotes}</p>}
            <Button onClick={openDownloadPage}>Download Update</Button>
          </>
        ) : result ? (
          <>
            <p className="text-lg font-semibold text-emerald-500">You're up to date!</p>
            <p className="text-sm text-muted-foreground">v{result.currentVersion} is the latest version</p>
            <Button variant="outline" onClick={check}>
              Check Again
            </Button>
          </>
        ) : null}
      </div>
      {version && <p className="pb-6 text-center text-xs text-muted-foreground">Current version: {version}</p>}
    </div>
  );
}
