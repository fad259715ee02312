import { useState } from 'react';
import { cn } from '../../lib/utils';

/** Icon addresses whose image has arrived once: drawn at once from then on. */
const loadedIcons = new Set<string>();

interface AppIconProps {
  /** The icon's address, or null when the application has no usable icon. */
  image: string | null;
  appName: string;
  className?: string;
  fallbackClassName?: string;
  /** The image at `image` failed to load. */
  onBroken?: () => void;
}

/**
 * An application's icon; its first letter stands in until the image has arrived, or for good without one.
 * Its name is always written beside it, so a screen reader skips the icon rather than read the name twice.
 */
export function AppIcon({ image: src, appName, className, fallbackClassName, onBroken }: AppIconProps) {
  const [arrived, setArrived] = useState<string | null>(null);
  const [failed, setFailed] = useState<string | null>(null);
  const usable = src !== null && src !== failed;
  const loaded = usable && (arrived === src || loadedIcons.has(src));

  const image = usable && (
    <img
      src={src}
      alt=""
      draggable={false}
      className={loaded ? cn('object-contain', className) : 'hidden'}
      onLoad={() => {
        loadedIcons.add(src);
        setArrived(src);
      }}
      onError={() => {
        setFailed(src);
        onBroken?.();
      }}
    />
  );
  if (image && loaded) return image;

  // The letter stands in until the image has arrived, never an empty box.
  return (
    <div className={cn('flex items-center justify-center font-bold text-white', fallbackClassName)} aria-hidden="true">
      {(Array.from(appName.slice(0, 2))[0] ?? '').toUpperCase()}
      {image}
    </div>
  );
}
