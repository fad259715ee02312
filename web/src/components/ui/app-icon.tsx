import { useEffect, useState } from 'react';
import { assetUrl } from '../../lib/shell';
import { cn } from '../../lib/utils';

/** Bundle identifier → displayable icon address, or null for "no usable icon". Lives as long as the page. */
const iconCache = new Map<string, string | null>();
/** The icons `loadIcons` is asking for, until they are cached. */
const iconsAsked = new Map<string, Promise<void>>();

/**
 * Asks the core for the icons of these applications that are neither cached
 * nor being asked for, and answers once every one of them has answered (a
 * failure caches "no usable icon"). An `AppIcon` mounted afterwards draws
 * its icon at once, without a fetch and a second render.
 */
export function loadIcons(bundleIds: Iterable<string>): Promise<void> {
  const waits: Promise<void>[] = [];
  for (const bundleId of new Set(bundleIds)) {
    if (iconCache.has(bundleId)) continue;
    let asking = iconsAsked.get(bundleId);
    if (!asking) {
      asking = window.tamrix.application.getIcon(bundleId).then(
        (path) => {
          iconCache.set(bundleId, path ? assetUrl(path) : null);
        },
        () => {
          iconCache.set(bundleId, null);
        },
      );
      iconsAsked.set(bundleId, asking);
      void asking.then(() => iconsAsked.delete(bundleId));
    }
    waits.push(asking);
  }
  return Promise.all(waits).then(() => undefined);
}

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
    const asked = iconsAsked.get(bundleId);
    if (asked) {
      void asked.then(() => {
        if (current) setSrc(iconCache.get(bundleId) ?? null);
      });
      return () => {
        current = false;
      };
    }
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
