import { cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { createFakeShell } from '../../../tests/fake-shell';
import { createTamrixApi } from '../../lib/api';
import { getShell, type ShellArgs } from '../../lib/shell';
import { ExportView } from './ExportPage';

afterEach(cleanup);

const DATES = ['2025-12-31', '2025-01-01'];
const TOO_LARGE = 'Reply too large (about 390 MB, at most 64 MB): choose a shorter range';

/** The export screen over a shell whose export fails with `exportError`. */
function showExport(exportError: string, saveAnswer: () => unknown = () => true) {
  const fake = createFakeShell({
    answer: (command: string) => {
      if (command === 'export_get_available_dates') return DATES;
      if (command === 'export_for_llm') throw exportError;
      if (command === 'export_save_file') return saveAnswer();
      return null;
    },
  });
  window.__tamrixShell = fake.shell;
  window.tamrix = createTamrixApi(getShell);
  render(<ExportView onBack={() => {}} />);
  return fake.calls;
}

async function generateJson() {
  // The pickers open on the whole stored range once the dates are in.
  await screen.findByText('Available: 2 days recorded');
  fireEvent.click(screen.getByRole('radio', { name: 'JSON' }));
  fireEvent.click(screen.getByRole('button', { name: 'Generate JSON Export' }));
  return screen.findByTestId('export-failed');
}

describe('an export too large for the page', () => {
  it('offers to save the range, which the core then writes to the chosen file', async () => {
    const calls = showExport(TOO_LARGE);
    const failed = await generateJson();
    expect(failed.textContent).toContain(TOO_LARGE);
    expect(failed.textContent).toContain('Choose a shorter range, or save the whole export to a file.');
    fireEvent.click(screen.getByRole('button', { name: 'Save to File' }));
    await waitFor(() => expect(calls.some((c) => c.command === 'export_save_file')).toBe(true));
    const save = calls.find((c) => c.command === 'export_save_file')!.args as ShellArgs;
    // The range and format, never a content: the document is not carried here.
    expect(save).toEqual({
      startDate: '2025-01-01',
      endDate: '2025-12-31',
      format: 'json',
      defaultFilename: 'tamrix-export-2025-01-01-to-2025-12-31.json',
    });
  });

  it('shows why a save failed under the offer', async () => {
    showExport(TOO_LARGE, () => {
      throw 'No space left on device';
    });
    await generateJson();
    fireEvent.click(screen.getByRole('button', { name: 'Save to File' }));
    expect((await screen.findByTestId('save-failed')).textContent).toBe('Failed to save file: No space left on device');
  });

  it('offers no save for another failure', async () => {
    showExport('No dates in range');
    const failed = await generateJson();
    expect(failed.textContent).toContain('Please try again.');
    expect(screen.queryByRole('button', { name: 'Save to File' })).toBeNull();
  });
});

describe('Copy Text', () => {
  /** The export screen with a generated report, over a shell whose clipboard write does `copy`. */
  async function generated(copy: () => unknown) {
    const fake = createFakeShell({
      answer: (command: string) => {
        if (command === 'export_get_available_dates') return DATES;
        if (command === 'export_for_llm') return '# Activity Report';
        if (command === 'plugin:clipboard|write_text') return copy();
        return null;
      },
    });
    window.__tamrixShell = fake.shell;
    window.tamrix = createTamrixApi(getShell);
    render(<ExportView onBack={() => {}} />);
    await screen.findByText('Available: 2 days recorded');
    fireEvent.click(screen.getByRole('button', { name: 'Generate Markdown Export' }));
    await screen.findByTestId('export-result');
    fireEvent.click(screen.getByRole('button', { name: 'Copy Text' }));
    return fake.calls;
  }

  it('hands the report to the shell to copy, then reads "Copied"', async () => {
    // The web view refused navigator.clipboard: nothing was ever copied.
    const calls = await generated(() => null);
    await screen.findByRole('button', { name: 'Copied' });
    expect(calls.find((c) => c.command === 'plugin:clipboard|write_text')?.args).toEqual({ text: '# Activity Report' });
    expect(screen.queryByTestId('copy-failed')).toBeNull();
  });

  it('says why a copy failed, and does not claim it copied', async () => {
    await generated(() => {
      throw 'Command plugin:clipboard|write_text not allowed';
    });
    expect((await screen.findByTestId('copy-failed')).textContent).toBe(
      'Failed to copy text: Command plugin:clipboard|write_text not allowed',
    );
    expect(screen.getByRole('button', { name: 'Copy Text' })).toBeTruthy();
  });
});
