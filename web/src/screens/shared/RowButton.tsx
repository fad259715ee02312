import type { ButtonHTMLAttributes, HTMLAttributes } from 'react';
import { cn } from '../../lib/utils';

/**
 * A row that opens something and holds controls of its own (a switch, a
 * menu, an expander). A control inside a button is read as part of the
 * button's name and cannot be found on its own, so the row's own action is a
 * `RowAction` button beside its controls; a click anywhere else on the row
 * does what that button does. The controls keep their clicks to themselves.
 */
export function ActionRow({ onActivate, className, ...props }: HTMLAttributes<HTMLDivElement> & { onActivate: () => void }) {
  return (
    <div
      onClick={onActivate}
      // The row shows the focus of its action, as it did when the row itself took it.
      className={cn('has-[[data-row-action]:focus-visible]:ring-2 has-[[data-row-action]:focus-visible]:ring-ring', className)}
      {...props}
    />
  );
}

/** The row's own action, laid out as the part of the row it covers; its click reaches the row. */
export function RowAction({ className, ...props }: ButtonHTMLAttributes<HTMLButtonElement>) {
  return <button type="button" data-row-action="" className={cn('min-w-0 text-left outline-none', className)} {...props} />;
}

/**
 * A pause a screen reader makes between two parts of a row that are drawn
 * apart but would be read as one word ("Development1h"). Generated content
 * counts in a name but not in the row's text.
 */
export function Pause() {
  return <span className="sr-only before:content-[',_']" />;
}
