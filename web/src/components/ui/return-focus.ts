import { useRef } from 'react';

/**
 * Where focus goes when a dialog closes, when that is not back to its opener
 * (a deleted row takes its menu button with it); null for the opener.
 */
export type FocusTarget = () => HTMLElement | null | undefined;

/**
 * What focus goes back to for `element`: an element inside a popover (a
 * row's menu) stands for the button that opened that popover, which
 * outlives it.
 */
function standIn(element: HTMLElement): HTMLElement {
  const popover = element.closest<HTMLElement>('[data-radix-popper-content-wrapper] [id]');
  const trigger = popover && document.querySelector<HTMLElement>(`[aria-controls="${CSS.escape(popover.id)}"]`);
  return trigger ?? element;
}

/*
 * The library sends focus back to a dialog's trigger only, and to the
 * document when it has none, so the next Tab starts again at the top of the
 * page. The last element focused is kept because an opener can be gone
 * before the dialog mounts: a menu entry closes its menu as it opens one.
 */
let lastFocused: HTMLElement | null = null;
if (typeof document !== 'undefined') {
  document.addEventListener('focusin', (event) => {
    if (event.target instanceof HTMLElement && event.target !== document.body) lastFocused = standIn(event.target);
  });
}

function opener(): HTMLElement | null {
  const active = document.activeElement;
  if (active instanceof HTMLElement && active !== document.body) return standIn(active);
  return lastFocused?.isConnected ? lastFocused : null;
}

interface AutoFocusHandlers {
  onOpenAutoFocus?: (event: Event) => void;
  onCloseAutoFocus?: (event: Event) => void;
}

/**
 * The open and close focus handlers of a dialog's content: on close, focus
 * goes to `returnTo`'s element when it names one, else back to what had it
 * when the dialog opened, if that is still on the page. The caller's own
 * handlers run first.
 */
export function useReturnFocus({ onOpenAutoFocus, onCloseAutoFocus }: AutoFocusHandlers, returnTo?: FocusTarget) {
  const openedFrom = useRef<HTMLElement | null>(null);
  return {
    onOpenAutoFocus(event: Event) {
      // Still the opener's: the library moves focus in after this.
      openedFrom.current = opener();
      onOpenAutoFocus?.(event);
    },
    onCloseAutoFocus(event: Event) {
      onCloseAutoFocus?.(event);
      const target = returnTo?.() ?? openedFrom.current;
      openedFrom.current = null;
      if (event.defaultPrevented || !target?.isConnected) return;
      event.preventDefault();
      target.focus();
    },
  };
}
