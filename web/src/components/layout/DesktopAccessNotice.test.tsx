import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createFakeShell, flush } from '../../../tests/fake-shell';
import { createTamrixApi } from '../../lib/api';
import { getShell } from '../../lib/shell';
import { DesktopAccessNotice } from './DesktopAccessNotice';

afterEach(cleanup);

async function showNotice(state: string | null, answered = 'needsLogin') {
  const fake = createFakeShell({
    answer: (command) => {
      if (command === 'permission_get_desktop_access') return state && { desktop: 'GNOME', state };
      if (command === 'permission_answer_desktop_access') return { desktop: 'GNOME', state: answered };
      return null;
    },
  });
  window.__tamrixShell = fake.shell;
  window.tamrix = createTamrixApi(getShell);
  render(<DesktopAccessNotice />);
  await act(flush);
  return fake;
}

const notice = () => screen.queryByRole('region', { name: 'GNOME extension' });
const buttons = () => [...(notice()?.querySelectorAll('button') ?? [])].map((b) => b.textContent);

describe("the notice of GNOME's extension", () => {
  it.each([
    // state, what it says, the answers it offers
    [null, null, []],
    ['active', null, []],
    ['notAsked', 'programs that run natively under GNOME are not recorded', ['Not Now', 'Allow']],
    ['needsLogin', 'GNOME loads a new extension only at login', []],
    ['declined', 'programs that run natively under GNOME are not recorded', ['Allow']],
    ['extensionsOff', 'Switch them on in the Extensions app', []],
  ])('in state %s says %s', async (state, says, offered) => {
    await showNotice(state);
    if (says === null) expect(notice()).toBeNull();
    else expect(notice()?.textContent).toContain(says);
    expect(buttons()).toEqual(offered);
  });

  // Asked once: the answer is the core's to keep, and the notice shows what it led to.
  it('sends the answer and says what follows from it', async () => {
    const fake = await showNotice('notAsked');
    await act(async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Allow' }));
      await flush();
    });
    expect(fake.calls.filter((c) => c.command === 'permission_answer_desktop_access')).toEqual([
      { command: 'permission_answer_desktop_access', args: { allow: true } },
    ]);
    expect(notice()?.textContent).toContain('Log out and back in to finish');
  });
});
