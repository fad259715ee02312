import { Badge } from '../../components/ui/badge';
import { eventTypeIcon, eventTypeLabel, formatTime, parseJsonOrNull, shownText } from '../../lib/format';
import type { ActivityEvent } from '../../generated/contract';

interface EventContext {
  title?: string;
  url?: string;
  fileName?: string;
  windowTitle?: string;
}

interface EventMetadata {
  button?: string;
  title?: string;
  url?: string;
  domain?: string;
}

interface EventListProps {
  events: ActivityEvent[];
  isBrowserApp: boolean;
  isIDEApp: boolean;
  maxEvents?: number;
}

/** A text of the event's details as it is shown, or null when there is none. */
const text = (value: unknown) => (typeof value === 'string' && value ? shownText(value) : null);

/** What one event line shows after its type: page, file, click button or visited tab. */
function EventDetail({ event, isBrowserApp, isIDEApp, contextOnly }: { event: ActivityEvent; isBrowserApp: boolean; isIDEApp: boolean; contextOnly: boolean }) {
  const context = parseJsonOrNull<EventContext>(event.subAppContext);
  const metadata = parseJsonOrNull<EventMetadata>(event.metadata);
  if (isBrowserApp && context) {
    return (
      <span className="flex min-w-0 items-center gap-1.5">
        {text(context.title) && <span className="truncate">{text(context.title)}</span>}
        {text(context.url) && <span className="truncate text-blue-500">{text(context.url)}</span>}
      </span>
    );
  }
  if (isIDEApp && context) {
    const shown = text(context.fileName) ? `📄 ${text(context.fileName)}` : text(context.windowTitle);
    return shown ? <span className="truncate">{shown}</span> : null;
  }
  if (contextOnly) return null;
  if (event.type === 'mouse_click' && metadata && !isBrowserApp && !isIDEApp) {
    return <span className="truncate text-muted-foreground">{`${metadata.button ?? ''} click`}</span>;
  }
  if (event.type === 'browser_tab' && metadata && !context) {
    const address = text(metadata.url) ?? text(metadata.domain);
    return (
      <span className="flex min-w-0 items-center gap-1.5">
        <span className="truncate">{text(metadata.title) ?? 'Untitled'}</span>
        {address && <span className="truncate text-blue-500">{address}</span>}
      </span>
    );
  }
  return null;
}

interface EventLineProps {
  event: ActivityEvent;
  isBrowserApp: boolean;
  isIDEApp: boolean;
  /** The screen's own event list shows no counts and only the context's page or file. */
  showCount?: boolean;
  contextOnly?: boolean;
}

export function EventLine({ event, isBrowserApp, isIDEApp, showCount = true, contextOnly = false }: EventLineProps) {
  return (
    <div className="flex items-center gap-2 px-3 py-1 text-xs" data-testid="event-line">
      <span className="shrink-0 tabular-nums text-muted-foreground">{formatTime(event.timestamp)}</span>
      <span className="w-4 shrink-0 text-center">{eventTypeIcon(event.type)}</span>
      <span className="shrink-0 font-medium">
        {eventTypeLabel(event.type)}
        {showCount && event.count > 1 && <span className="text-muted-foreground"> ×{event.count}</span>}
      </span>
      {event.subApp && (
        <Badge className="max-w-[120px] shrink-0 truncate">{shownText(event.subApp)}</Badge>
      )}
      <EventDetail event={event} isBrowserApp={isBrowserApp} isIDEApp={isIDEApp} contextOnly={contextOnly} />
    </div>
  );
}

export function EventList({ events, isBrowserApp, isIDEApp, maxEvents = 30 }: EventListProps) {
  if (events.length === 0) {
    return <p className="px-1 py-2 text-xs text-muted-foreground">No detailed events recorded</p>;
  }
  const shown = events.slice(0, maxEvents);
  return (
    <div className="rounded-md border bg-background/60 py-1" data-testid="event-list">
      {shown.map((event) => (
        <EventLine key={event.id} event={event} isBrowserApp={isBrowserApp} isIDEApp={isIDEApp} />
      ))}
      {events.length > maxEvents && (
        <div className="px-3 py-1 text-xs text-muted-foreground">+{events.length - maxEvents} more events</div>
      )}
    </div>
  );
}
