import { forwardRef, type ComponentPropsWithoutRef, type ElementRef, type ElementType } from 'react';
import { cn } from '../../lib/utils';

/**
 * `Part` (an element name or a library part) drawn with `classes` first; the
 * caller's `className` wins where a utility clashes.
 */
export function withClasses<T extends ElementType>(Part: T, classes: string, displayName: string) {
  const Drawn = forwardRef<ElementRef<T>, ComponentPropsWithoutRef<T>>((props, ref) => {
    const { className, ...rest } = props as { className?: string };
    const Element = Part as ElementType;
    return <Element ref={ref} className={cn(classes, className)} {...rest} />;
  });
  Drawn.displayName = displayName;
  return Drawn;
}
