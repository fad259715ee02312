/**
 * Names, sizes and previews of an export.
 *
 *   exportFileName('2025-03-01', '2025-03-07', 'markdown') → "tamrix-export-2025-03-01-to-2025-03-07.md"
 *   sizeLabel(1536 bytes)                                 → "1.5 KB"
 */
import type { ExportProgress } from '../../generated/contract';

export type ExportFormat = 'markdown' | 'json';

/** The selections an export was asked with. */
export interface ExportRequest {
  startDate: string;
  endDate: string;
  format: ExportFormat;
}

/** An export's text with the selections that made it. */
export interface ExportResult extends ExportRequest {
  content: string;
}

export function exportFileName(start: string, end: string, format: ExportFormat): string {
  const extension = format === 'json' ? 'json' : 'md';
  return start === end ? `tamrix-export-${start}.${extension}` : `tamrix-export-${start}-to-${end}.${extension}`;
}

/** The content's length in UTF-8 bytes: "{n} B" up to 1024, then kilobytes with one decimal. */
export function sizeLabel(content: string): string {
  const bytes = new TextEncoder().encode(content).length;
  return bytes > 1024 ? `${(bytes / 1024).toFixed(1)} KB` : `${bytes} B`;
}

export const PREVIEW_LENGTH = 10_000;

export function preview(content: string): { shown: string; remaining: number } {
  return { shown: content.slice(0, PREVIEW_LENGTH), remaining: Math.max(0, content.length - PREVIEW_LENGTH) };
}

/** The progress record with its percentage recomputed from the day counts. */
export function withPercentage(progress: ExportProgress): ExportProgress {
  const percentage = progress.totalDays === 0 ? 0 : Math.round((progress.currentDay / progress.totalDays) * 100);
  return { ...progress, percentage };
}

export function rangeLabel(start: string, end: string): string {
  return start === end ? start : `${start} to ${end}`;
}
