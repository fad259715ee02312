/**
 * Said by a screen reader, when it is free, each time `text` changes; drawn
 * nowhere. Kept on the page while empty: a region added with its text
 * already in it is not announced.
 */
export function LiveMessage({ text }: { text: string }) {
  return (
    <div role="status" className="sr-only">
      {text}
    </div>
  );
}
