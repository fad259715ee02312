import { useCallback, useReducer } from 'react';
import { assetUrl } from '../lib/shell';
import { useCommand } from './useCommand';

/** Bundle identifier → displayable icon address, or null for "no usable icon". Lives as long as the page. */
const iconCache = new Map<string, string | null>();
/** The icons `loadIcons` is asking for, until they are cached. */
const iconsAsked = new Map<string, Promise<void>>();

/**
 * Asks the core for the icons of these applications that are neither cached
 * nor being asked for, and answers once every one of them has answered (a
 * failure caches "no usable icon"). An icon drawn afterwards shows at once,
 * without a fetch and a second render.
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

/**
 * The icon of one application for `AppIcon`: the cached address at once, else
 * asked for (joining a batch already asking). `broken` forgets an address whose
 * image failed to load, so the letter shows from then on.
 */
export function useAppIcon(bundleId: string): { image: string | null; broken: () => void } {
  const known = iconCache.has(bundleId);
  // The answer lands in the cache; its arrival only has to draw again.
  useCommand(() => loadIcons([bundleId]), [bundleId], { enabled: !known });
  const [, redraw] = useReducer((n: number) => n + 1, 0);
  const broken = useCallback(() => {
    iconCache.set(bundleId, null);
    redraw();
  }, [bundleId]);
  return { image: iconCache.get(bundleId) ?? null, broken };
}
