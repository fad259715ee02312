import type { ReactNode } from 'react';
import { cn } from '../../lib/utils';

interface TitleTextProps {
  title: ReactNode;
  text: ReactNode;
  className?: string;
  titleClassName?: string;
}

/** A title over a line of muted text: the label side of a setting or setup row. */
export function TitleText({ title, text, className, titleClassName }: TitleTextProps) {
  return (
    <div className={cn('flex flex-col gap-0.5', className)}>
      <span className={cn('text-sm font-medium', titleClassName)}>{title}</span>
      <span className="text-sm text-muted-foreground">{text}</span>
    </div>
  );
}
