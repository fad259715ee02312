import { Check } from 'lucide-react';
import { useEffect, useState } from 'react';
import { Button } from '../../components/ui/button';
import { Dialog, DialogContent, DialogHeader, DialogTitle } from '../../components/ui/dialog';
import { CATEGORIES, categoryColors } from '../../lib/categories';
import type { ProductivityType } from '../../lib/vocabulary';
import { shownText } from '../../lib/format';
import { cn } from '../../lib/utils';
import { editorProductivityType } from './session-list';

export const PRODUCTIVITY_OPTIONS: Array<{ value: ProductivityType; label: string; dot: string; ring: string }> = [
  { value: 'productive', label: 'Productive', dot: 'bg-emerald-500', ring: 'ring-emerald-500 text-emerald-600' },
  { value: 'neutral', label: 'Neutral', dot: 'bg-gray-400', ring: 'ring-gray-400 text-gray-600 dark:text-gray-300' },
  { value: 'distracting', label: 'Distracting', dot: 'bg-red-500', ring: 'ring-red-500 text-red-600' },
];

interface CategoryEditorDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  title: string;
  category: string | null;
  productivityType: string | null;
  onSave: (category: string, productivityType: ProductivityType) => void;
}

function asType(value: string | null): ProductivityType | null {
  return value === 'productive' || value === 'neutral' || value === 'distracting' ? value : null;
}

export function CategoryEditorDialog({ open, onOpenChange, title, category, productivityType, onSave }: CategoryEditorDialogProps) {
  const initialCategory = category || 'Other';
  const initialType = asType(productivityType) ?? editorProductivityType(initialCategory);
  const [chosenCategory, setChosenCategory] = useState(initialCategory);
  const [chosenType, setChosenType] = useState<ProductivityType>(initialType);

  // Each opening starts from the values given.
  useEffect(() => {
    if (!open) return;
    setChosenCategory(initialCategory);
    setChosenType(initialType);
  }, [open, initialCategory, initialType]);

  const changed = chosenCategory !== initialCategory || chosenType !== initialType;

  return (
    <Dialog open={open} onOpenChange={onOpenChange}>
      <DialogContent className="max-w-sm">
        <DialogHeader>
          <DialogTitle className="truncate pr-6">{shownText(title)}</DialogTitle>
        </DialogHeader>
        <div className="flex flex-col gap-2">
          <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Category</h3>
          <div className="scrollbar-thin grid max-h-64 grid-cols-2 gap-1 overflow-y-auto">
            {CATEGORIES.map((name) => {
              const chosen = name === chosenCategory;
              const colors = categoryColors(name);
              return (
                <button
                  key={name}
                  type="button"
                  onClick={() => setChosenCategory(name)}
                  aria-pressed={chosen}
                  className={cn(
                    'flex items-center gap-2 rounded-md px-2 py-1.5 text-left text-sm hover:bg-secondary',
                    chosen && cn(colors.bg, colors.text, 'font-medium'),
                  )}
                >
                  <span className={cn('h-2 w-2 shrink-0 rounded-full', colors.bar)} />
                  <span className="flex-1 truncate">{name}</span>
                  {chosen && <Check size={14} />}
                </button>
              );
            })}
          </div>
        </div>
        <div className="flex flex-col gap-2">
          <h3 className="text-xs font-semibold uppercase tracking-wide text-muted-foreground">Productivity</h3>
          <div className="grid grid-cols-3 gap-2">
            {PRODUCTIVITY_OPTIONS.map((option) => {
              const chosen = option.value === chosenType;
              return (
                <button
                  key={option.value}
                  type="button"
                  onClick={() => setChosenType(option.value)}
                  aria-pressed={chosen}
                  className={cn(
                    'flex items-center justify-center gap-1.5 rounded-md border px-2 py-1.5 text-sm hover:bg-secondary',
                    chosen && cn('ring-2', option.ring),
                  )}
                >
                  <span className={cn('h-2 w-2 rounded-full', option.dot)} />
                  {option.label}
                </button>
              );
            })}
          </div>
        </div>
        {/* The screen closes the editor once the save went through; a failed one leaves it open. */}
        <Button onClick={() => onSave(chosenCategory, chosenType)}>
          {changed ? 'Save' : 'Done'}
        </Button>
      </DialogContent>
    </Dialog>
  );
}
