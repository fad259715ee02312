import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createFakeShell, flush } from '../../../tests/fake-shell';
import { createTamrixApi } from '../../lib/api';
import { getShell } from '../../lib/shell';
import { QuitButton } from './Sidebar';

afterEach(cleanup);

describe('"Quit Tamrix" in the sidebar', () => {
  // Where no tray exists the page was the only thing on screen and had no way to end the program.
  it.each([false, true])('is a named Tab stop that asks the core to quit (collapsed: %s)', async (isCollapsed) => {
    const fake = createFakeShell();
    window.__tamrixShell = fake.shell;
    window.tamrix = createTamrixApi(getShell);
    render(<QuitButton isCollapsed={isCollapsed} />);
    const button = screen.getByRole('button', { name: 'Quit Tamrix' });
    button.focus();
    expect(document.activeElement).toBe(button);
    await act(async () => {
      fireEvent.click(button);
      await flush();
    });
    expect(fake.calls).toEqual([{ command: 'app_quit', args: {} }]);
  });
});
