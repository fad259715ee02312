import { useEffect, useRef, useState } from 'react';
import { Input } from '../../components/ui/input';
import { BREAK_REMINDER_MAX_MINUTES, parseBreakMinutes } from './bounds';

// Long enough for the next keystroke: deleting "30" to type "15" must not
// store 3 minutes on the way.
const SAVE_PAUSE_MS = 700;

/**
 * The break reminder minutes. The field shows what is typed, empty included;
 * a whole number from 0 to 240 is saved once typing pauses, on Enter or when
 * the field is left, and anything else is saved never and shown as refused.
 */
export function BreakMinutesField({ minutes, onSave }: { minutes: number; onSave: (minutes: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const pending = useRef<number | null>(null);
  const save = useRef(onSave);
  save.current = onSave;

  const flush = () => {
    clearTimeout(timer.current);
    const value = pending.current;
    pending.current = null;
    if (value !== null) save.current(value);
  };
  // Leaving the screen while a value waits still saves it.
  useEffect(() => flush, []);

  const refused = typed !== null && typed.trim() !== '' && parseBreakMinutes(typed) === null;
  return (
    <div className="flex flex-col items-end gap-1">
      <div className="flex items-center gap-2">
        <Input
          size="sm"
          type="number"
          aria-label="Remind After"
          aria-invalid={refused}
          min={0}
          max={BREAK_REMINDER_MAX_MINUTES}
          placeholder="0"
          value={typed ?? minutes}
          onChange={(event) => {
            const text = event.target.value;
            setTyped(text);
            clearTimeout(timer.current);
            pending.current = parseBreakMinutes(text);
            if (pending.current !== null) timer.current = setTimeout(flush, SAVE_PAUSE_MS);
          }}
          onKeyDown={(event) => {
            if (event.key === 'Enter') flush();
          }}
          onBlur={() => {
            // A value saved just now stays as typed until its write answers;
            // anything else falls back to the stored minutes.
            if (pending.current !== null) flush();
            else setTyped(null);
          }}
          className="w-20 text-center aria-[invalid=true]:border-destructive"
        />
        <span className="text-sm text-muted-foreground">minutes</span>
      </div>
      {refused && (
        <span role="alert" className="text-xs text-destructive">
          Whole minutes from 0 to {BREAK_REMINDER_MAX_MINUTES}
        </span>
      )}
    </div>
  );
}
