import { cleanup, render, screen } from '@testing-library/react';
import { Component, type ReactNode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { openedLater, preloadable } from './preloadable';

afterEach(cleanup);

class Caught extends Component<{ children: ReactNode }, { failed: boolean }> {
  state = { failed: false };
  static getDerivedStateFromError() {
    return { failed: true };
  }
  render() {
    return this.state.failed ? <p>failed</p> : this.props.children;
  }
}

function Chart() {
  return <p>chart</p>;
}

describe('preloadable', () => {
  it('loads again after a failed load, by preload and by a new mount', async () => {
    // Before, the first rejection was kept: the chart never loaded again in that window.
    const load = vi.fn<() => Promise<typeof Chart>>().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(Chart);
    const { Component: Lazy, preload } = preloadable(load);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    await expect(preload()).rejects.toThrow('offline');

    render(
      <Caught>
        <Lazy />
      </Caught>,
    );
    expect(await screen.findByText('chart')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(2);
  });

  it('a mount that met the failure is followed by one that draws', async () => {
    const load = vi.fn<() => Promise<typeof Chart>>().mockRejectedValueOnce(new Error('offline')).mockResolvedValue(Chart);
    const { Component: Lazy } = preloadable(load);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const first = render(
      <Caught>
        <Lazy />
      </Caught>,
    );
    expect(await screen.findByText('failed')).toBeTruthy();
    first.unmount();
    render(
      <Caught>
        <Lazy />
      </Caught>,
    );
    expect(await screen.findByText('chart')).toBeTruthy();
  });
});

describe('openedLater', () => {
  function Shown({ open }: { open: boolean }) {
    return <p>{open ? 'open' : 'closed'}</p>;
  }

  it('fetches the dialog at its first opening and keeps it mounted once closed', async () => {
    const load = vi.fn(() => Promise.resolve(Shown));
    const Dialog = openedLater(load);
    const { rerender } = render(<Dialog open={false} />);
    expect(load).not.toHaveBeenCalled();
    expect(screen.queryByText('closed')).toBeNull();

    rerender(<Dialog open />);
    expect(await screen.findByText('open')).toBeTruthy();
    // Closing reaches the dialog itself, which ends as it does when drawn with its screen.
    rerender(<Dialog open={false} />);
    expect(screen.getByText('closed')).toBeTruthy();
    expect(load).toHaveBeenCalledTimes(1);
  });
});
