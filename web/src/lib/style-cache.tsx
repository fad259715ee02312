/**
 * The style cache of react-select (emotion), carrying the policy's style
 * nonce. Apart from the nonce itself, so that the styling library comes only
 * with the screens that draw a select.
 */
import createCache, { type EmotionCache } from '@emotion/cache';
import { CacheProvider } from '@emotion/react';
import type { ReactNode } from 'react';
import { styleNonceOf } from './style-nonce';

let cache: EmotionCache | undefined;

/** One cache for the page, made on first use, once the nonce is known. */
export function StyleCacheProvider({ children }: { children: ReactNode }) {
  cache ??= createCache({ key: 'tamrix', nonce: styleNonceOf() });
  return <CacheProvider value={cache}>{children}</CacheProvider>;
}
