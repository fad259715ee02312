import { dragRegionProps } from '../lib/shell';
import { MascotLogo } from './MascotLogo';

/** Shown by the state provider until the settings have loaded. */
export function LoadingScreen() {
  return (
    <div className="relative flex h-screen w-screen flex-col items-center justify-center bg-background">
      <div className="drag-region absolute inset-x-0 top-0 h-12" {...dragRegionProps} />
      <MascotLogo size={80} animated />
      <p className="mt-4 animate-pulse text-sm text-muted-foreground">Loading...</p>
    </div>
  );
}
