import { act, cleanup, render } from '@testing-library/react';
import ReactSelect from 'react-select';
import { afterEach, describe, expect, it } from 'vitest';
import { Dialog, DialogContent, DialogDescription, DialogTitle } from '../components/ui/dialog';
import { StyleCacheProvider } from './style-cache';
import { applyStyleNonce, readStyleNonce } from './style-nonce';

afterEach(cleanup);

function injectedStyles() {
  return [...document.head.querySelectorAll('style')].filter((s) => s.id !== 'document-style');
}

describe('style nonce', () => {
  it('is read from the document style element the shell filled in', () => {
    const style = document.createElement('style');
    style.id = 'document-style';
    style.setAttribute('nonce', 'r4nd0m');
    document.head.append(style);
    expect(readStyleNonce()).toBe('r4nd0m');
    style.remove();
    expect(readStyleNonce()).toBeUndefined();
  });

  it('reaches the style elements of the dialog scroll lock and of react-select', () => {
    applyStyleNonce('r4nd0m');
    render(
      <StyleCacheProvider>
        <ReactSelect options={[{ value: 'a', label: 'A' }]} />
        <Dialog open>
          <DialogContent>
            <DialogTitle>Title</DialogTitle>
            <DialogDescription>Text</DialogDescription>
          </DialogContent>
        </Dialog>
      </StyleCacheProvider>,
    );
    act(() => {});
    const styles = injectedStyles();
    const emotion = styles.filter((s) => s.dataset.emotion?.startsWith('tamrix'));
    expect(emotion.length).toBeGreaterThan(0);
    // The scroll lock adds its own element with the scroll-bar gap rules.
    expect(styles.some((s) => s.textContent?.includes('with-scroll-bars-hidden'))).toBe(true);
    expect(styles.filter((s) => s.getAttribute('nonce') !== 'r4nd0m')).toEqual([]);
  });
});
