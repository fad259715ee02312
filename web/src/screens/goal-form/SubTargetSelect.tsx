import { useMemo } from 'react';
import CreatableSelect from 'react-select/creatable';
import type { StylesConfig } from 'react-select';
import { useCommand } from '../../hooks/useCommand';
import type { SubAppName } from '../../generated/contract';
import { StyleCacheProvider } from '../../lib/style-cache';

interface SubTargetSelectProps {
  value: string;
  onChange: (value: string) => void;
  isBrowser?: boolean;
  isIde?: boolean;
}

interface Option {
  value: string;
  label: string;
}

const hsl = (token: string, alpha = 1) => `hsl(var(--${token}) / ${alpha})`;

const STYLES: StylesConfig<Option, false> = {
  control: (base, state) => ({
    ...base,
    minHeight: 38,
    fontSize: 14,
    backgroundColor: hsl('background'),
    borderColor: state.isFocused ? hsl('primary') : hsl('border'),
    boxShadow: state.isFocused ? `0 0 0 2px ${hsl('primary', 0.2)}` : 'none',
    '&:hover': { borderColor: state.isFocused ? hsl('primary') : hsl('border') },
  }),
  menu: (base) => ({
    ...base,
    zIndex: 60,
    backgroundColor: hsl('popover'),
    border: `1px solid ${hsl('border')}`,
  }),
  option: (base, state) => ({
    ...base,
    fontSize: 14,
    backgroundColor: state.isSelected ? hsl('primary') : state.isFocused ? hsl('secondary') : 'transparent',
    color: state.isSelected ? hsl('primary-foreground') : hsl('popover-foreground'),
  }),
  singleValue: (base) => ({ ...base, color: hsl('foreground') }),
  input: (base) => ({ ...base, color: hsl('foreground') }),
  placeholder: (base) => ({ ...base, color: hsl('muted-foreground') }),
  noOptionsMessage: (base) => ({ ...base, fontSize: 14, color: hsl('muted-foreground') }),
  indicatorSeparator: (base) => ({ ...base, backgroundColor: hsl('border') }),
};

// Nothing is announced to screen readers.
const SILENT = { guidance: () => '', onChange: () => '', onFilter: () => '', onFocus: () => '' };

/** An optional web domain (browser) or project (IDE) inside the chosen application; typed names are taken too. */
export function SubTargetSelect({ value, onChange, isBrowser = false, isIde = false }: SubTargetSelectProps) {
  const { data: names, loading } = useCommand(() => window.tamrix.tracker.getAllSubAppNames(), [], {
    initial: [] as SubAppName[],
    failure: 'Failed to load sub-app names:',
  });

  const kind = isBrowser ? 'domain' : isIde ? 'project' : null;
  const options = useMemo<Option[]>(
    () => (kind ? names.filter((n) => n.type === kind).map((n) => ({ value: n.name, label: n.name })) : []),
    [names, kind],
  );
  const word = isBrowser ? 'domain' : 'project';
  const selected = value ? (options.find((o) => o.value === value) ?? { value, label: value }) : null;

  return (
    <div className="flex flex-col gap-1.5" data-testid="sub-target">
      <label className="text-sm font-medium">{isBrowser ? 'Domain (optional)' : 'Project (optional)'}</label>
      <StyleCacheProvider>
        <CreatableSelect<Option, false>
          classNamePrefix="sub-target"
          value={selected}
          options={options}
          isClearable
          isLoading={loading}
          placeholder={`Select or type a ${word}...`}
          noOptionsMessage={() => (loading ? 'Loading...' : `Type a ${word} name`)}
          formatCreateLabel={(typed) => `Use "${typed}"`}
          onChange={(option) => onChange(option?.value ?? '')}
          onCreateOption={(typed) => onChange(typed)}
          aria-live="off"
          ariaLiveMessages={SILENT}
          screenReaderStatus={() => ''}
          maxMenuHeight={200}
          styles={STYLES}
        />
      </StyleCacheProvider>
      <p className="text-xs text-muted-foreground">
        {isBrowser
          ? 'Track a specific domain, or leave empty to track the entire browser'
          : 'Track a specific project, or leave empty to track the entire app'}
      </p>
    </div>
  );
}
