import { useEffect, useRef, useState, type ButtonHTMLAttributes, type KeyboardEvent } from 'react';
import { cn } from '../../lib/utils';

/** How long a button shows its focus ring before a key may press it. */
export const SEEN_AFTER_MS = 600;

const PRESSING_KEYS = new Set(['Enter', ' ', 'Spacebar']);

function ringShown(element: HTMLElement) {
  try {
    return element.matches(':focus-visible');
  } catch {
    return true;
  }
}

/**
 * An overlay's button, which lifts or shortens a block. A key that reaches
 * the overlay in passing (a Tab and Return typed into the program it covers
 * as it appears) must not press it: a key presses it only when it went down
 * after the button had shown its focus ring for SEEN_AFTER_MS, and never as
 * the repeat of a key held from before. A click always presses it.
 * `data-armed` says when a key would.
 */
export function DeliberateButton({ className, onFocus, onBlur, onKeyDown, onKeyUp, ...props }: ButtonHTMLAttributes<HTMLButtonElement>) {
  const button = useRef<HTMLButtonElement>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  const [armed, setArmed] = useState(false);

  const disarm = () => {
    clearTimeout(timer.current);
    setArmed(false);
  };
  const arm = () => {
    disarm();
    const element = button.current;
    if (!element || document.activeElement !== element || !ringShown(element)) return;
    timer.current = setTimeout(() => setArmed(true), SEEN_AFTER_MS);
  };

  // Hidden and shown again, the overlay may still have the button focused:
  // the ring must be seen anew.
  useEffect(() => {
    window.addEventListener('blur', disarm);
    window.addEventListener('focus', arm);
    return () => {
      window.removeEventListener('blur', disarm);
      window.removeEventListener('focus', arm);
      clearTimeout(timer.current);
    };
  }, []);

  const refuse = (event: KeyboardEvent<HTMLButtonElement>) => {
    if (PRESSING_KEYS.has(event.key) && (!armed || event.repeat)) event.preventDefault();
  };

  return (
    <button
      ref={button}
      type="button"
      data-armed={armed}
      className={cn('outline-none focus-visible:ring-2 focus-visible:ring-white focus-visible:ring-offset-2 focus-visible:ring-offset-black', className)}
      onFocus={(event) => {
        arm();
        onFocus?.(event);
      }}
      onBlur={(event) => {
        disarm();
        onBlur?.(event);
      }}
      onKeyDown={(event) => {
        refuse(event);
        if (!event.defaultPrevented) onKeyDown?.(event);
      }}
      onKeyUp={(event) => {
        refuse(event);
        if (!event.defaultPrevented) onKeyUp?.(event);
      }}
      {...props}
    />
  );
}
