import { Check, ChevronRight, FolderOpen, Layers, LoaderCircle, Search, Trash2 } from 'lucide-react';
import { useMemo, useState } from 'react';
import { Badge } from '../../components/ui/badge';
import { SegmentedControl } from '../../components/ui/segmented-control';
import { CATEGORIES } from '../../lib/categories';
import { shownText } from '../../lib/format';
import type { PomodoroAllowedTarget, PomodoroCustomApp, SubAppUsage, TrackedApp } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { TrackedAppIcon } from '../shared/TrackedAppIcon';
import { nextSubTargets } from './config';

type Tab = PomodoroAllowedTarget['type'];

interface PickerApp {
  bundleId: string;
  appName: string;
  custom: boolean;
  hasSubApps: boolean;
  isBrowser: boolean;
}

/** Custom applications first, then tracked ones not yet listed; sorted by name. */
export function pickerApps(custom: PomodoroCustomApp[], tracked: TrackedApp[]): PickerApp[] {
  const trackedById = new Map(tracked.map((t) => [t.bundleId, t]));
  const list: PickerApp[] = custom.map((c) => {
    const t = trackedById.get(c.bundleId);
    return {
      bundleId: c.bundleId,
      appName: c.appName,
      custom: true,
      hasSubApps: !!t && (t.isBrowser || t.isIde),
      isBrowser: !!t?.isBrowser,
    };
  });
  for (const t of tracked) {
    if (list.some((a) => a.bundleId === t.bundleId)) continue;
    list.push({ bundleId: t.bundleId, appName: t.appName, custom: false, hasSubApps: t.isBrowser || t.isIde, isBrowser: t.isBrowser });
  }
  return list.sort((a, b) => a.appName.localeCompare(b.appName));
}

interface AllowedAccessPickerProps {
  active: boolean;
  allowedTargets: PomodoroAllowedTarget[];
  trackedApps: TrackedApp[];
  customApps: PomodoroCustomApp[];
  onToggleTarget: (target: PomodoroAllowedTarget) => void;
  onClearType: (type: Tab) => void;
  onAddCustomApp: () => void;
  onRemoveCustomApp: (bundleId: string) => void;
  selecting: boolean;
}

export function AllowedAccessPicker(props: AllowedAccessPickerProps) {
  if (props.active) return <ReadOnlyAllowList targets={props.allowedTargets} />;
  return <EditableAllowList {...props} />;
}

function ReadOnlyAllowList({ targets }: { targets: PomodoroAllowedTarget[] }) {
  return (
    <div className="flex flex-col gap-4 rounded-2xl border bg-card p-6">
      <div className="flex items-center gap-2">
        <span className="h-2 w-2 animate-pulse rounded-full bg-emerald-500" />
        <h2 className="text-sm font-semibold">Allowed Access</h2>
      </div>
      {targets.length === 0 ? (
        <p className="text-sm text-muted-foreground">No apps allowed</p>
      ) : (
        <ul className="flex flex-col gap-2">
          {targets.map((t) => (
            <li key={`${t.type}:${t.value}`} className="flex items-center gap-2 text-sm">
              {t.type === 'app' ? <Check size={14} className="text-emerald-500" /> : <Layers size={14} className="text-muted-foreground" />}
              {shownText(t.displayName)}
            </li>
          ))}
        </ul>
      )}
    </div>
  );
}

function EditableAllowList({
  allowedTargets,
  trackedApps,
  customApps,
  onToggleTarget,
  onClearType,
  onAddCustomApp,
  onRemoveCustomApp,
  selecting,
}: AllowedAccessPickerProps) {
  const [tab, setTab] = useState<Tab>('app');
  const [search, setSearch] = useState('');
  const [expanded, setExpanded] = useState<Set<string>>(() => new Set());
  const [subApps, setSubApps] = useState<Map<string, SubAppUsage[]>>(() => new Map());
  const [loading, setLoading] = useState<Set<string>>(() => new Set());

  const apps = useMemo(() => pickerApps(customApps, trackedApps), [customApps, trackedApps]);
  const targetOf = (bundleId: string) => allowedTargets.find((t) => t.type === 'app' && t.value === bundleId);

  const switchTab = (next: Tab) => {
    onClearType(tab);
    setTab(next);
  };

  const loadSubApps = (bundleId: string) => {
    if (subApps.has(bundleId) || loading.has(bundleId)) return;
    setLoading((s) => new Set(s).add(bundleId));
    window.tamrix.tracker
      .getSubApps(bundleId)
      .catch((error) => {
        console.error('Failed to fetch sub-apps:', error);
        return [] as SubAppUsage[];
      })
      .then((list) => {
        setSubApps((m) => new Map(m).set(bundleId, list));
        setLoading((s) => {
          const next = new Set(s);
          next.delete(bundleId);
          return next;
        });
      });
  };

  const toggleExpanded = (bundleId: string) => {
    const next = new Set(expanded);
    if (next.has(bundleId)) next.delete(bundleId);
    else {
      next.add(bundleId);
      loadSubApps(bundleId);
    }
    setExpanded(next);
  };

  const query = search.trim().toLowerCase();
  const rows = apps.flatMap((app) => {
    const loaded = subApps.get(app.bundleId) ?? [];
    if (!query) return [{ app, open: expanded.has(app.bundleId), subs: loaded }];
    const nameMatches = app.appName.toLowerCase().includes(query);
    const matchingSubs = loaded.filter((s) => s.subApp.toLowerCase().includes(query));
    if (!nameMatches && matchingSubs.length === 0) return [];
    return [{ app, open: !nameMatches || expanded.has(app.bundleId), subs: nameMatches ? loaded : matchingSubs }];
  });

  const clickSubApp = (app: PickerApp, subApp: string) => {
    const list = nextSubTargets(targetOf(app.bundleId), subApp);
    onToggleTarget({
      type: 'app',
      value: app.bundleId,
      displayName: app.appName,
      ...(list.length > 0 ? { subTargets: list } : {}),
    });
  };

  return (
    <div className="flex min-h-0 flex-col gap-4 rounded-2xl border bg-card p-6">
      <div className="flex items-center justify-between gap-3">
        <div className="flex items-center gap-2">
          <h2 className="text-sm font-semibold">Allowed Access</h2>
          <span data-testid="allowed-count" className="rounded-full bg-primary/10 px-2 py-0.5 text-xs font-medium text-primary">
            {allowedTargets.length}
          </span>
        </div>
        <SegmentedControl
          value={tab}
          onChange={switchTab}
          options={[
            { value: 'app', label: 'Apps' },
            { value: 'category', label: 'Categories' },
          ]}
        />
      </div>

      {tab === 'app' ? (
        <>
          <div className="flex gap-2">
            <div className="relative flex-1">
              <Search size={14} className="pointer-events-none absolute left-3 top-1/2 -translate-y-1/2 text-muted-foreground" />
              <input
                value={search}
                onChange={(event) => setSearch(event.target.value)}
                placeholder="Search apps..."
                className="h-9 w-full rounded-md border border-input bg-background pl-8 pr-3 text-sm focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-ring"
              />
            </div>
            <button
              type="button"
              title="Select app from system"
              disabled={selecting}
              onClick={onAddCustomApp}
              className={cn(
                'flex h-9 shrink-0 items-center gap-1.5 rounded-md border border-dashed px-3 text-sm text-muted-foreground hover:bg-accent hover:text-foreground',
                selecting && 'cursor-wait opacity-60',
              )}
            >
              <FolderOpen size={14} />
              Add App
            </button>
          </div>

          <div className="scrollbar-thin -mx-2 flex max-h-[420px] flex-col gap-0.5 overflow-y-auto px-2">
            {rows.length === 0 ? (
              <div className="flex flex-col items-center gap-2 py-8 text-center text-sm text-muted-foreground">
                <Search size={20} />
                <p>{search ? `No apps found matching "${search}"` : 'No apps found.'}</p>
                {search && (
                  <button type="button" className="text-primary hover:underline" onClick={() => setSearch('')}>
                    Clear search
                  </button>
                )}
              </div>
            ) : (
              rows.map(({ app, open, subs }) => {
                const target = targetOf(app.bundleId);
                const narrowed = target?.subTargets?.length ?? 0;
                return (
                  <div key={app.bundleId} data-app={app.bundleId}>
                    <div className="group flex items-center gap-1">
                      {app.hasSubApps ? (
                        <button
                          type="button"
                          title={open ? 'Collapse' : 'Expand sub-apps'}
                          onClick={() => toggleExpanded(app.bundleId)}
                          className="flex h-7 w-6 shrink-0 items-center justify-center rounded text-muted-foreground hover:text-foreground"
                        >
                          <ChevronRight size={14} className={cn('transition-transform', open && 'rotate-90')} />
                        </button>
                      ) : (
                        <span className="w-6 shrink-0" />
                      )}
                      <button
                        type="button"
                        onClick={() => onToggleTarget({ type: 'app', value: app.bundleId, displayName: app.appName })}
                        className={cn(
                          'flex min-w-0 flex-1 items-center gap-2.5 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent',
                          target && 'bg-primary/5',
                        )}
                      >
                        <TrackedAppIcon
                          bundleId={app.bundleId}
                          appName={app.appName}
                          className="h-5 w-5"
                          fallbackClassName="h-5 w-5 rounded bg-muted-foreground/60 text-[10px]"
                        />
                        <span className="truncate">{shownText(app.appName)}</span>
                        {app.custom && (
                          <Badge shape="tag" className="font-medium uppercase">
                            Custom
                          </Badge>
                        )}
                        {narrowed > 0 && (
                          <Badge shape="tag" tone="primary" className="font-medium">
                            {narrowed} selected
                          </Badge>
                        )}
                        <span className="ml-auto">{target && <Check size={14} className="text-primary" />}</span>
                      </button>
                      {app.custom && (
                        <button
                          type="button"
                          title="Remove custom app"
                          onClick={() => onRemoveCustomApp(app.bundleId)}
                          className="flex h-7 w-7 shrink-0 items-center justify-center rounded text-muted-foreground opacity-0 hover:text-destructive focus:opacity-100 group-hover:opacity-100"
                        >
                          <Trash2 size={14} />
                        </button>
                      )}
                    </div>
                    {open && (
                      <div className="ml-8 flex flex-col gap-0.5 border-l py-1 pl-3">
                        {loading.has(app.bundleId) ? (
                          <span className="flex items-center gap-2 py-1 text-xs text-muted-foreground">
                            <LoaderCircle size={12} className="animate-spin" />
                            Loading...
                          </span>
                        ) : subs.length === 0 ? (
                          <span className="py-1 text-xs text-muted-foreground">
                            {app.isBrowser ? 'No domains recorded yet' : 'No projects recorded yet'}
                          </span>
                        ) : (
                          subs.map((sub) => {
                            const ticked = !!target && (!target.subTargets || target.subTargets.length === 0 || target.subTargets.includes(sub.subApp));
                            return (
                              <label key={sub.subApp} className="flex cursor-pointer items-center gap-2 rounded px-1 py-1 text-xs hover:bg-accent">
                                <input
                                  type="checkbox"
                                  checked={ticked}
                                  onChange={() => clickSubApp(app, sub.subApp)}
                                  className="accent-[hsl(var(--primary))]"
                                />
                                <span className="truncate">{shownText(sub.subApp)}</span>
                                <span className="ml-auto text-muted-foreground">{Math.round(sub.totalDurationMs / 60000)}m</span>
                              </label>
                            );
                          })
                        )}
                      </div>
                    )}
                  </div>
                );
              })
            )}
          </div>
        </>
      ) : (
        <div className="scrollbar-thin -mx-2 flex max-h-[460px] flex-col gap-0.5 overflow-y-auto px-2">
          {CATEGORIES.map((name) => {
            const allowed = allowedTargets.some((t) => t.type === 'category' && t.value === name);
            return (
              <button
                key={name}
                type="button"
                data-category={name}
                onClick={() => onToggleTarget({ type: 'category', value: name, displayName: name })}
                className={cn('flex items-center gap-2.5 rounded-md px-2 py-1.5 text-left text-sm hover:bg-accent', allowed && 'bg-primary/5')}
              >
                <Layers size={14} className="text-muted-foreground" />
                {name}
                <span className="ml-auto">{allowed && <Check size={14} className="text-primary" />}</span>
              </button>
            );
          })}
        </div>
      )}
    </div>
  );
}
