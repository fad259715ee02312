import { useEffect, useState } from 'react';
import { assetUrl } from '../../lib/shell';
import { cn } from '../../lib/utils';

/** Bundle identifier → displayable icon address, or null for "no usable icon". Lives as long as the page. */
const iconCache = new Map<string, string | null>();

interface AppIconProps {
  bundleId: string;
  appName: string;
  className?: string;
  fallbackClassName?: string;
}

export function AppIcon({ bundleId, appName, className, fallbackClassName }: AppIconProps) {
  const [src, setSrc] = useState<string | null>(() => iconCache.get(bundleId) ?? null);

  useEffect(() => {
    if (iconCache.has(bundleId)) {
      setSrc(iconCache.get(bundleId) ?? null);
      return;
    }
    setSrc(null);
    let current = true;
    window.tamrix.application.getIcon(bundleId).then(
      (path) => {
        if (!current) return;
        const url = path ? assetUrl(path) : null;
        iconCache.set(bundleId, url);
        setSrc(url);
      },
      () => {
        if (!current) return;
        iconCache.set(bundleId, null);
      },
    );
    return () => {
      current = false;
    };
  }, [bundleId]);

  if (src) {
    return (
      <img
        src={src}
        alt={appName}
        draggable={false}
        className={cn('object-contain', className)}
        onError={() => {
          iconCache.set(bundleId, null);
          setSrc(null);
        }}
      />
    );
  }

  return (
    <div className={cn('flex items-center justify-center font-bold text-white', fallbackClassName)} aria-label={appName}>
      {(Array.from(appName.slice(0, 2))[0] ?? '').toUpperCase()}
    </div>
  );
}
