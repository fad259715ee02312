import { AppIcon } from '../../components/ui/app-icon';
import { useAppIcon } from '../../hooks/useAppIcon';

interface TrackedAppIconProps {
  bundleId: string;
  appName: string;
  className?: string;
  fallbackClassName?: string;
}

/** The icon the core has for this application, asked for once per page. */
export function TrackedAppIcon({ bundleId, ...look }: TrackedAppIconProps) {
  const { image, broken } = useAppIcon(bundleId);
  return <AppIcon image={image} onBroken={broken} {...look} />;
}
