import { useId } from 'react';
import { cn } from '../lib/utils';

export const SPARK_PATH =
  'M 50 3 Q 52 3, 54 6 C 55 30, 70 45, 94 46 Q 97 48, 97 50 Q 97 52, 94 54 C 70 55, 55 70, 54 94 Q 52 97, 50 97 Q 48 97, 46 94 C 45 70, 30 55, 6 54 Q 3 52, 3 50 Q 3 48, 6 46 C 30 45, 45 30, 46 6 Q 48 3, 50 3 Z';

interface MascotLogoProps {
  size?: number;
  animated?: boolean;
  className?: string;
}

/** The product's clock-and-spark drawing; its animations live in the stylesheet. */
export function MascotLogo({ size = 80, animated = true, className }: MascotLogoProps) {
  // Several logos can be on screen at once; their gradient ids must not collide.
  const uid = useId().replace(/:/g, '');
  const ring = `trayGradient-${uid}`;
  const minute = `minuteHandGradient-${uid}`;
  const mask = `circleMask-${uid}`;

  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 16 16"
      fill="none"
      xmlns="http://www.w3.org/2000/svg"
      className={cn('shrink-0', className)}
      aria-hidden="true"
    >
      <defs>
        <linearGradient id={ring} x1="0%" y1="0%" x2="100%" y2="100%">
          <stop offset="0%" stopColor="#0ea5e9" />
          <stop offset="100%" stopColor="#2563eb" />
        </linearGradient>
        <linearGradient id={minute} gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="-1.5" y2="1.4">
          <stop offset="0%" stopColor="#0ea5e9" />
          <stop offset="100%" stopColor="#3b82f6" />
        </linearGradient>
        <mask id={mask}>
          <rect width="16" height="16" fill="white" />
          <circle cx="13.5" cy="4.5" r="4.5" fill="black" />
        </mask>
      </defs>
      <circle
        cx="8"
        cy="8"
        r="6"
        fill="none"
        stroke={`url(#${ring})`}
        strokeWidth="1.5"
        mask={`url(#${mask})`}
        className={cn(animated && 'mascot-ring-pulse')}
      />
      <g transform="translate(8 8)" strokeWidth="1.5" strokeLinecap="round">
        <line x1="0" y1="0" x2="0" y2="-3" stroke="#0ea5e9" />
        <line x1="0" y1="0" x2="-1.5" y2="1.4" stroke={`url(#${minute})`} />
      </g>
      <g className={cn(animated && 'mascot-spark')}>
        <path transform="translate(12.6 4.8) translate(-3 -3) scale(0.06)" d={SPARK_PATH} fill={`url(#${ring})`} />
      </g>
    </svg>
  );
}
