import * as AlertDialogPrimitive from '@radix-ui/react-alert-dialog';
import { forwardRef, type ElementRef } from 'react';
import { cn } from '../../lib/utils';
import { buttonVariants } from './button';
import { dialogContentClasses, dialogOverlayClasses, type DialogContentProps } from './dialog';
import { useReturnFocus } from './return-focus';
import { withClasses } from './with-classes';

// The confirm dialog: modal, no close button, outside clicks ignored, Cancel focused on open.
export const AlertDialog = AlertDialogPrimitive.Root;
export const AlertDialogTrigger = AlertDialogPrimitive.Trigger;
export const AlertDialogPortal = AlertDialogPrimitive.Portal;

export const AlertDialogOverlay = withClasses(AlertDialogPrimitive.Overlay, dialogOverlayClasses, 'AlertDialogOverlay');

export const AlertDialogContent = forwardRef<
  ElementRef<typeof AlertDialogPrimitive.Content>,
  DialogContentProps<typeof AlertDialogPrimitive.Content>
>(({ className, returnFocus, ...props }, ref) => (
  <AlertDialogPortal>
    <AlertDialogOverlay />
    <AlertDialogPrimitive.Content ref={ref} className={cn(dialogContentClasses, className)} {...props} {...useReturnFocus(props, returnFocus)} />
  </AlertDialogPortal>
));
AlertDialogContent.displayName = 'AlertDialogContent';

export const AlertDialogHeader = withClasses('div', 'flex flex-col gap-2 text-center sm:text-left', 'AlertDialogHeader');
export const AlertDialogFooter = withClasses('div', 'flex flex-col-reverse sm:flex-row sm:justify-end sm:gap-2', 'AlertDialogFooter');
export const AlertDialogTitle = withClasses(AlertDialogPrimitive.Title, 'text-lg font-semibold', 'AlertDialogTitle');
export const AlertDialogDescription = withClasses(
  AlertDialogPrimitive.Description,
  'text-sm text-muted-foreground',
  'AlertDialogDescription',
);
export const AlertDialogAction = withClasses(AlertDialogPrimitive.Action, buttonVariants(), 'AlertDialogAction');
export const AlertDialogCancel = withClasses(
  AlertDialogPrimitive.Cancel,
  cn(buttonVariants({ variant: 'outline' }), 'mt-2 sm:mt-0'),
  'AlertDialogCancel',
);
