import type { HTMLAttributes } from 'react';

/**
 * A row that opens something and may hold buttons of its own (a nested
 * button element is not allowed, so the row is a div acting as one).
 */
export function RowButton({ onActivate, ...props }: HTMLAttributes<HTMLDivElement> & { onActivate: () => void }) {
  return (
    <div
      role="button"
      tabIndex={0}
      onClick={onActivate}
      onKeyDown={(event) => {
        if (event.key === 'Enter') onActivate();
      }}
      {...props}
    />
  );
}
