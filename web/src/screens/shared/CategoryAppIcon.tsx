import { AppIcon } from '../../components/ui/app-icon';
import { categoryColors } from '../../lib/categories';
import { cn } from '../../lib/utils';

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
    <AppIcon
      bundleId={bundleId}
      appName={appName}
      className={cn('shrink-0', className)}
      fallbackClassName={cn('shrink-0', className, categoryColors(category).bar)}
    />
  );
}
