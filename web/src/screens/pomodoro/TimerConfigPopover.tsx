import { Settings } from 'lucide-react';
import { Button } from '../../components/ui/button';
import { Popover, PopoverContent, PopoverTrigger } from '../../components/ui/popover';
import { Select } from '../../components/ui/select';
import type { PomodoroConfig } from './config';

type LengthKey = Exclude<keyof PomodoroConfig, 'allowedTargets'>;

const minutes = (values: number[]) => values.map((m) => ({ value: m * 60, label: `${m} minutes` }));

const FIELDS: Array<{ key: LengthKey; label: string; options: Array<{ value: number; label: string }> }> = [
  { key: 'durationSeconds', label: 'Focus Duration', options: minutes([10, 15, 25, 30, 45, 60]) },
  { key: 'breakSeconds', label: 'Short Break', options: minutes([5, 10, 15]) },
  { key: 'longBreakSeconds', label: 'Long Break', options: minutes([10, 15, 20, 30]) },
  {
    key: 'sessionsBeforeLongBreak',
    label: 'Rounds',
    options: [2, 4, 6].map((n) => ({ value: n, label: `${n} sessions` })),
  },
];

// A length taken over from a pomodoro started elsewhere may be none of the
// choices; it is listed so the select shows what will run.
function withCurrent(key: LengthKey, value: number, options: Array<{ value: number; label: string }>) {
  if (options.some((o) => o.value === value)) return options;
  let label = `${value} sessions`;
  if (key !== 'sessionsBeforeLongBreak') label = value % 60 === 0 ? `${value / 60} minutes` : `${value} seconds`;
  return [{ value, label }, ...options];
}

interface TimerConfigPopoverProps {
  config: PomodoroConfig;
  onChange: (key: LengthKey, value: number) => void;
  active: boolean;
  open: boolean;
  onOpenChange: (open: boolean) => void;
}

export function TimerConfigPopover({ config, onChange, active, open, onOpenChange }: TimerConfigPopoverProps) {
  return (
    <Popover open={open && !active} onOpenChange={onOpenChange}>
      {/* A button that shows a panel, not a list to pick from: no pop-up role, which some readers call a combo box. */}
      <PopoverTrigger asChild aria-haspopup={undefined}>
        <Button variant="ghost" size="sm" className="no-drag gap-2" disabled={active}>
          <Settings size={16} />
          {open ? 'Hide Settings' : 'Settings'}
        </Button>
      </PopoverTrigger>
      <PopoverContent align="end" className="w-80">
        <h2 className="mb-4 text-sm font-semibold">Timer Configuration</h2>
        <div className="grid grid-cols-2 gap-4">
          {FIELDS.map((field) => (
            <label key={field.key} className="flex flex-col gap-1.5">
              <span className="text-xs font-medium text-muted-foreground">{field.label}</span>
              <Select
                size="sm"
                aria-label={field.label}
                value={config[field.key]}
                onChange={(event) => onChange(field.key, Number(event.target.value))}
              >
                {withCurrent(field.key, config[field.key], field.options).map((option) => (
                  <option key={option.value} value={option.value}>
                    {option.label}
                  </option>
                ))}
              </Select>
            </label>
          ))}
        </div>
      </PopoverContent>
    </Popover>
  );
}
