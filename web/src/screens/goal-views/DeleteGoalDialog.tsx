import { useEffect, useRef, useState } from 'react';
import {
  AlertDialog,
  AlertDialogCancel,
  AlertDialogContent,
  AlertDialogDescription,
  AlertDialogFooter,
  AlertDialogHeader,
  AlertDialogTitle,
} from '../../components/ui/alert-dialog';
import { Button } from '../../components/ui/button';
import type { FocusTarget } from '../../components/ui/return-focus';
import { errorText } from '../../lib/goal-commands';

interface DeleteGoalDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  name: string;
  /** Said between the name and "This action cannot be undone.". */
  extra?: string;
  /** Closes the dialog once it resolves; a rejection keeps it open with its text. */
  onConfirm: () => Promise<unknown>;
  /** Where focus goes once the deletion is done (the deleted row's menu goes with it). */
  afterDelete?: FocusTarget;
}

/** The confirm dialog before a limit or goal is deleted; its action is drawn destructive. */
export function DeleteGoalDialog({ open, onOpenChange, title, name, extra, onConfirm, afterDelete }: DeleteGoalDialogProps) {
  const [busy, setBusy] = useState(false);
  const deleted = useRef(false);
  const [failure, setFailure] = useState<string | null>(null);
  useEffect(() => {
    if (open) setFailure(null);
  }, [open]);

  const confirm = async () => {
    setBusy(true);
    setFailure(null);
    try {
      await onConfirm();
      deleted.current = true;
      onOpenChange(false);
    } catch (error) {
      setFailure(errorText(error));
    } finally {
      setBusy(false);
    }
  };

  return (
    <AlertDialog open={open} onOpenChange={onOpenChange}>
      <AlertDialogContent
        returnFocus={() => {
          const done = deleted.current;
          deleted.current = false;
          return done ? afterDelete?.() : null;
        }}
      >
        <AlertDialogHeader>
          <AlertDialogTitle>{title}</AlertDialogTitle>
          <AlertDialogDescription>
            Are you sure you want to delete “{name}”?{extra ? ` ${extra}` : ''} This action cannot be undone.
          </AlertDialogDescription>
        </AlertDialogHeader>
        {failure && (
          <p role="alert" className="text-sm text-destructive">
            {failure}
          </p>
        )}
        <AlertDialogFooter>
          <AlertDialogCancel>Cancel</AlertDialogCancel>
          {/* Not the library's action button: that one closes before the core has answered. */}
          <Button variant="destructive" disabled={busy} onClick={() => void confirm()}>
            Delete
          </Button>
        </AlertDialogFooter>
      </AlertDialogContent>
    </AlertDialog>
  );
}
