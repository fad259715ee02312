/**
 * The policy's style nonce for the libraries that add style elements at run
 * time. The shell writes a fresh nonce into the document's own style element
 * on every load (in place of `STYLE_NONCE_PLACEHOLDER`) and allows only that
 * nonce in style-src, so every injected style element must carry it.
 */
import { setNonce } from 'get-nonce';

export const STYLE_NONCE_PLACEHOLDER = '__TAMRIX_STYLE_NONCE__';

let styleNonce: string | undefined;

/** The nonce of the document's style element (the property: the attribute is hidden once parsed). */
export function readStyleNonce(doc: Document = document): string | undefined {
  const element = doc.head?.querySelector<HTMLStyleElement>('style[nonce]');
  const nonce = element?.nonce || element?.getAttribute('nonce') || '';
  return nonce.length > 0 ? nonce : undefined;
}

/** Hands the nonce to the dialog scroll lock, which reads it through get-nonce. */
export function applyStyleNonce(nonce: string | undefined): void {
  styleNonce = nonce;
  if (nonce) setNonce(nonce);
}

/** The nonce `applyStyleNonce` was given. */
export function styleNonceOf(): string | undefined {
  return styleNonce;
}
