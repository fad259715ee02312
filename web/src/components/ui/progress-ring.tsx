import { useId, type HTMLAttributes } from 'react';
import { cn } from '../../lib/utils';

interface ProgressRingProps extends Omit<HTMLAttributes<HTMLDivElement>, 'color'> {
  /** Percent done; the sweep is drawn for 0 to 100 of it. */
  progress: number;
  size: number;
  strokeWidth: number;
  /** The sweep's colour, or a gradient from its start to its end. */
  color?: string | { from: string; to: string };
  /** The track under the sweep: a class for a theme colour, else a faint white. */
  trackClassName?: string;
  /** How a change of `progress` moves the sweep (a CSS transition). */
  transition?: string;
  /** Nothing done draws no sweep at all, not even the round cap's dot. */
  hideEmpty?: boolean;
}

/** A circular progress track, filled clockwise from the top, with `children` in its middle. */
export function ProgressRing({
  progress,
  size,
  strokeWidth,
  color = 'currentColor',
  trackClassName,
  transition,
  hideEmpty = false,
  className,
  style,
  children,
  ...rest
}: ProgressRingProps) {
  const gradientId = useId();
  const radius = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * radius;
  const shown = Math.max(0, Math.min(100, progress));
  const centre = size / 2;
  return (
    <div className={cn('relative flex shrink-0 items-center justify-center', className)} style={{ width: size, height: size, ...style }} {...rest}>
      <svg width={size} height={size} className="absolute inset-0 -rotate-90">
        {typeof color !== 'string' && (
          <defs>
            <linearGradient id={gradientId} x1="0%" y1="0%" x2="100%" y2="100%">
              <stop offset="0%" stopColor={color.from} />
              <stop offset="100%" stopColor={color.to} />
            </linearGradient>
          </defs>
        )}
        <circle
          cx={centre}
          cy={centre}
          r={radius}
          fill="none"
          strokeWidth={strokeWidth}
          className={trackClassName}
          stroke={trackClassName ? undefined : 'rgba(255, 255, 255, 0.1)'}
        />
        {!(hideEmpty && shown === 0) && (
          <circle
            data-ring="progress"
            cx={centre}
            cy={centre}
            r={radius}
            fill="none"
            stroke={typeof color === 'string' ? color : `url(#${gradientId})`}
            strokeWidth={strokeWidth}
            strokeLinecap="round"
            strokeDasharray={circumference}
            strokeDashoffset={circumference * (1 - shown / 100)}
            style={transition ? { transition } : undefined}
          />
        )}
      </svg>
      <div className="relative flex flex-col items-center justify-center">{children}</div>
    </div>
  );
}
