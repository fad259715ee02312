import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createFakeShell, flush } from '../../../tests/fake-shell';
import type { RecordingStatus } from '../../generated/contract';
import { createTamrixApi } from '../../lib/api';
import { getShell } from '../../lib/shell';
import { RecordingBanner } from './RecordingBanner';

afterEach(cleanup);

const PATH = '/home/ada/.local/share/com.tamrix.app/activity.db';
const NOT_RECORDING: RecordingStatus = { recording: false, reason: 'attempt to write a readonly database', path: PATH };
const RECORDING: RecordingStatus = { recording: true, path: PATH };
const NOTICE =
  'History is not being recorded: Tamrix cannot write to its database (attempt to write a readonly database)';

/** The banner over a shell whose status command answers `first()`. */
async function showBanner(first: () => unknown) {
  const fake = createFakeShell({
    answer: (command) => (command === 'tracker_get_recording_status' ? first() : null),
  });
  window.__tamrixShell = fake.shell;
  window.tamrix = createTamrixApi(getShell);
  render(<RecordingBanner />);
  await act(flush);
  return fake;
}

const notice = () => screen.queryByRole('alert');

describe('the notice that history is not being recorded', () => {
  it('is shown from the status at load and from each change, and goes once recording works again', async () => {
    const fake = await showBanner(() => NOT_RECORDING);
    expect(notice()?.textContent).toContain(NOTICE);
    expect(notice()?.textContent).toContain(PATH);

    await act(async () => fake.emit('tracker:recordingChanged', RECORDING));
    expect(notice()).toBeNull();

    await act(async () => fake.emit('tracker:recordingChanged', NOT_RECORDING));
    expect(notice()?.textContent).toContain(NOTICE);
  });

  it('is not shown while history is recorded', async () => {
    await showBanner(() => RECORDING);
    expect(notice()).toBeNull();
  });

  // A page loaded before the core had started was refused its one ask and
  // never showed the notice.
  it('asks again when the window gains focus after the first ask was refused', async () => {
    let answer: () => unknown = () => {
      throw 'Tamrix has not started';
    };
    const fake = await showBanner(() => answer());
    expect(notice()).toBeNull();

    answer = () => NOT_RECORDING;
    await act(async () => {
      fireEvent.focus(window);
      await flush();
    });
    expect(notice()?.textContent).toContain(NOTICE);
    // An answer stops the asking: the events say the rest.
    fireEvent.focus(window);
    expect(fake.calls.filter((c) => c.command === 'tracker_get_recording_status')).toHaveLength(2);
  });
});
