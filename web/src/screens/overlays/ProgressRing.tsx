import { useEffect, useRef, useState, type ReactNode } from 'react';
import { cn } from '../../lib/utils';

interface RingProps {
  progress: number;
  size?: number;
  strokeWidth?: number;
  color?: string;
  children?: ReactNode;
  className?: string;
}

function Ring({ progress, size = 160, strokeWidth = 6, color = 'currentColor', transition, children, className }: RingProps & { transition: string }) {
  const radius = (size - strokeWidth) / 2;
  const circumference = 2 * Math.PI * radius;
  return (
    <div className={cn('relative flex items-center justify-center', className)} style={{ width: size, height: size }}>
      <svg width={size} height={size} className="absolute inset-0 -rotate-90">
        <circle cx={size / 2} cy={size / 2} r={radius} fill="none" stroke="rgba(255, 255, 255, 0.1)" strokeWidth={strokeWidth} />
        <circle
          data-ring="progress"
          cx={size / 2}
          cy={size / 2}
          r={radius}
          fill="none"
          stroke={color}
          strokeWidth={strokeWidth}
          strokeLinecap="round"
          strokeDasharray={circumference}
          strokeDashoffset={circumference - (progress / 100) * circumference}
          style={{ transition }}
        />
      </svg>
      <div className="relative flex flex-col items-center justify-center">{children}</div>
    </div>
  );
}

/**
 * The pomodoro overlay's ring. Offset changes sweep over a second, except
 * when `resetKey` changes (a new phase): then it jumps instead of sweeping back.
 */
export function ProgressRing({ resetKey, ...props }: RingProps & { resetKey?: string }) {
  const [animated, setAnimated] = useState(true);
  const previous = useRef(resetKey);
  if (previous.current !== resetKey) {
    previous.current = resetKey;
    if (animated) setAnimated(false);
  }
  useEffect(() => {
    if (animated) return;
    const timer = setTimeout(() => setAnimated(true), 50);
    return () => clearTimeout(timer);
  }, [animated]);
  return <Ring {...props} transition={animated ? 'stroke-dashoffset 1000ms linear' : 'none'} />;
}

/** The limit overlay's ring: at most full, always easing out over half a second. */
export function LimitProgressRing({ progress, ...props }: RingProps) {
  return <Ring {...props} progress={Math.min(progress, 100)} transition="stroke-dashoffset 500ms ease-out" />;
}
