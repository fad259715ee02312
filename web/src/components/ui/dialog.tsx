import * as DialogPrimitive from '@radix-ui/react-dialog';
import { X } from 'lucide-react';
import { forwardRef, type ComponentPropsWithoutRef, type ElementRef, type ElementType } from 'react';
import { cn } from '../../lib/utils';
import { useReturnFocus, type FocusTarget } from './return-focus';
import { withClasses } from './with-classes';

export const Dialog = DialogPrimitive.Root;
export const DialogTrigger = DialogPrimitive.Trigger;
export const DialogPortal = DialogPrimitive.Portal;
export const DialogClose = DialogPrimitive.Close;

export const dialogOverlayClasses = 'dialog-overlay fixed inset-0 z-50 bg-black/50 backdrop-blur-sm';
// Never taller than the window: at a large text size a long dialog would
// otherwise run past both edges, its title and last lines out of reach.
export const dialogContentClasses =
  'dialog-content fixed left-1/2 top-1/2 z-50 grid max-h-[calc(100dvh-2rem)] w-full max-w-lg -translate-x-1/2 -translate-y-1/2 gap-4 overflow-y-auto border bg-background p-6 shadow-lg sm:rounded-lg';

export const DialogOverlay = withClasses(DialogPrimitive.Overlay, dialogOverlayClasses, 'DialogOverlay');

/** `returnFocus`: where focus goes on closing when not back to the opener. */
export type DialogContentProps<T extends ElementType> = ComponentPropsWithoutRef<T> & { returnFocus?: FocusTarget };

export const DialogContent = forwardRef<ElementRef<typeof DialogPrimitive.Content>, DialogContentProps<typeof DialogPrimitive.Content>>(
  ({ className, children, returnFocus, ...props }, ref) => (
  <DialogPortal>
    <DialogOverlay />
    <DialogPrimitive.Content ref={ref} className={cn(dialogContentClasses, className)} {...props} {...useReturnFocus(props, returnFocus)}>
      {children}
      <DialogPrimitive.Close className="absolute right-4 top-4 rounded-sm opacity-70 ring-offset-background transition-opacity hover:opacity-100 focus:outline-none focus:ring-2 focus:ring-ring focus:ring-offset-2 disabled:pointer-events-none">
        <X size={16} />
        <span className="sr-only">Close</span>
      </DialogPrimitive.Close>
    </DialogPrimitive.Content>
  </DialogPortal>
  ),
);
DialogContent.displayName = 'DialogContent';

export const DialogHeader = withClasses('div', 'flex flex-col gap-1.5 text-center sm:text-left', 'DialogHeader');
export const DialogTitle = withClasses(DialogPrimitive.Title, 'text-lg font-semibold leading-none tracking-tight', 'DialogTitle');
export const DialogDescription = withClasses(DialogPrimitive.Description, 'text-sm text-muted-foreground', 'DialogDescription');
