import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { BreakMinutesField } from './BreakMinutesField';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function showField(minutes = 30) {
  const saved: number[] = [];
  const view = render(<BreakMinutesField minutes={minutes} onSave={(m) => saved.push(m)} />);
  const field = screen.getByLabelText('Remind After') as HTMLInputElement;
  const type = (text: string) => fireEvent.change(field, { target: { value: text } });
  const pause = () => act(() => vi.advanceTimersByTime(1000));
  return { saved, field, type, pause, view };
}

describe('the break reminder field', () => {
  it('can be emptied and retyped, and saves only the number typed', () => {
    // Each keystroke saved at once and an empty field fell back to the stored
    // value: deleting "30" gave "3", then typing 1 gave "31".
    const { saved, field, type, pause } = showField(30);
    type('3');
    type('');
    expect(field.value).toBe('');
    type('1');
    type('15');
    expect(saved).toEqual([]);
    pause();
    expect(saved).toEqual([15]);
    expect(field.value).toBe('15');
  });

  it.each([
    ['Enter', (field: HTMLInputElement) => fireEvent.keyDown(field, { key: 'Enter' })],
    ['leaving the field', (field: HTMLInputElement) => fireEvent.blur(field)],
    ['leaving the screen', (_: HTMLInputElement, unmount: () => void) => unmount()],
  ])('saves a valid number at once on %s, and only once', (_, commit) => {
    const { saved, field, type, pause, view } = showField();
    type('45');
    commit(field, view.unmount);
    pause();
    expect(saved).toEqual([45]);
  });

  it.each(['241', '-1', '2.5'])('refuses %s with a message, saves nothing and shows the stored value once left', (text) => {
    const { saved, field, type, pause } = showField(30);
    type(text);
    pause();
    expect(screen.getByRole('alert').textContent).toBe('Whole minutes from 0 to 240');
    fireEvent.keyDown(field, { key: 'Enter' });
    fireEvent.blur(field);
    expect(saved).toEqual([]);
    expect(field.value).toBe('30');
    expect(screen.queryByRole('alert')).toBeNull();
  });

  it('an empty field left alone saves nothing and shows no message', () => {
    const { saved, field, type, pause } = showField(30);
    type('');
    pause();
    expect(screen.queryByRole('alert')).toBeNull();
    fireEvent.blur(field);
    expect(saved).toEqual([]);
    expect(field.value).toBe('30');
  });
});
