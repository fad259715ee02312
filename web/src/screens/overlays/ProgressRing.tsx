import { useEffect, useRef, useState, type ComponentProps } from 'react';
import { ProgressRing as Ring } from '../../components/ui/progress-ring';

type RingProps = Omit<ComponentProps<typeof Ring>, 'transition' | 'trackClassName' | 'hideEmpty'>;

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
  return <Ring {...props} progress={progress} transition="stroke-dashoffset 500ms ease-out" />;
}
