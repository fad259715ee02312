import { ArrowLeft } from 'lucide-react';
import type { ReactNode } from 'react';
import { Button } from '../../components/ui/button';
import { dragRegionProps } from '../../lib/shell';

/** A 48-pixel strip that drags the window, then the back button, the title and `children` at the right. */
export function ScreenHeader({ title, onBack, children }: { title: string; onBack: () => void; children?: ReactNode }) {
  return (
    <>
      <div className="h-12 shrink-0" {...dragRegionProps} />
      <header className="flex items-center gap-3 px-6 pb-4">
        <Button variant="ghost" size="icon" onClick={onBack} title="Back" className="h-9 w-9">
          <ArrowLeft size={18} />
        </Button>
        <h1 className="flex-1 text-2xl font-bold tracking-tight">{title}</h1>
        {children}
      </header>
    </>
  );
}
