import { categoryColors } from '../../lib/categories';
import { cn } from '../../lib/utils';
import { TrackedAppIcon } from './TrackedAppIcon';

interface CategoryAppIconProps {
  bundleId: string;
  appName: string;
  category: string;
  /** Size and shape, shared by the image and its fallback letter. */
  className: string;
}

/** The application's icon; its fallback letter sits on the category's bar colour. */
export function CategoryAppIcon({ bundleId, appName, category, className }: CategoryAppIconProps) {
  return (
    <TrackedAppIcon
      bundleId={bundleId}
      appName={appName}
      className={cn('shrink-0', className)}
      fallbackClassName={cn('shrink-0', className, categoryColors(category).bar)}
    />
  );
}
