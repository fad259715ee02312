import { LiveMessage } from '../../components/ui/live-message';
import { subDays } from 'date-fns';
import { Check, Copy, Download, FileBraces, FileText, Info, TriangleAlert } from 'lucide-react';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useNavigate } from 'react-router';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { useCommand } from '../../hooks/useCommand';
import { Button } from '../../components/ui/button';
import { Card, CardContent, CardDescription, CardHeader, CardTitle } from '../../components/ui/card';
import { DatePicker } from '../../components/ui/date-picker';
import { SegmentedControl } from '../../components/ui/segmented-control';
import { getTodayString, toDateString } from '../../lib/format';
import type { ExportProgress } from '../../generated/contract';
import { cn } from '../../lib/utils';
import { exportFileName, preview, rangeLabel, sizeLabel, withPercentage, type ExportFormat, type ExportRequest, type ExportResult } from './export';

export function ExportPage() {
  const navigate = useNavigate();
  return <ExportView onBack={() => navigate(-1)} />;
}

const INSTRUCTIONS = [
  'Select your desired date range above',
  null, // the format step, with its bold word
  'Generate and copy the text',
  'Paste into an AI chat to analyze your productivity',
];
const PROMPTS = ['Summarize my work habits this week', 'Identify my biggest distractions', 'Create a timesheet of my projects'];

export function ExportView({ onBack }: { onBack: () => void }) {
  const today = getTodayString();
  const [startDate, setStartDate] = useState(() => toDateString(subDays(new Date(), 7)));
  const [endDate, setEndDate] = useState(today);
  const [format, setFormat] = useState<ExportFormat>('markdown');
  // What the last export made, with the selections it was made from: the
  // result card describes it, not the pickers, until the next export.
  const [result, setResult] = useState<ExportResult | null>(null);
  const [failure, setFailure] = useState<(ExportRequest & { text: string }) | null>(null);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);
  const [copyFailure, setCopyFailure] = useState<string | null>(null);
  const [generating, setGenerating] = useState(false);
  const [progress, setProgress] = useState<ExportProgress | null>(null);
  const [guideShown, setGuideShown] = useState(false);
  const [copied, setCopied] = useState(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  // The pickers open on the whole stored range.
  const { data: availableDates } = useCommand(() => window.tamrix.export.getAvailableDates(), [], {
    initial: [] as string[],
    failure: 'Failed to load available dates:',
    onAnswer: (dates) => {
      if (dates.length === 0) return;
      setStartDate(dates[dates.length - 1]);
      setEndDate(dates[0]);
    },
  });
  useEffect(() => () => clearTimeout(copiedTimer.current), []);

  const generate = async () => {
    const request: ExportRequest = { startDate, endDate, format };
    setGenerating(true);
    setResult(null);
    setFailure(null);
    setSaveFailure(null);
    setCopyFailure(null);
    setProgress(null);
    const stopListening = window.tamrix.export.onProgress((record) => setProgress(withPercentage(record)));
    try {
      const content = await window.tamrix.export.forLLM(request.startDate, request.endDate, request.format);
      setResult(content ? { ...request, content } : null);
      setGuideShown(false);
    } catch (error) {
      console.error('Export failed:', error);
      setFailure({ ...request, text: String(error) });
    } finally {
      stopListening();
      setGenerating(false);
      setProgress(null);
    }
  };

  const copy = async () => {
    if (!result) return;
    setCopyFailure(null);
    try {
      await window.tamrix.export.copyText(result.content);
    } catch (error) {
      console.error('Failed to copy text:', error);
      setCopyFailure(String(error));
      return;
    }
    setCopied(true);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), 2000);
  };

  const save = async () => {
    if (!result) return;
    setSaveFailure(null);
    try {
      // A cancelled panel answers false and shows nothing.
      await window.tamrix.export.saveFile(result.content, exportFileName(result.startDate, result.endDate, result.format));
    } catch (error) {
      console.error('Failed to save file:', error);
      setSaveFailure(String(error));
    }
  };

  // Too large to carry to the page: the core can still write it to a file.
  const saveWhole = async () => {
    if (!failure) return;
    setSaveFailure(null);
    try {
      await window.tamrix.export.saveRange(
        failure.startDate,
        failure.endDate,
        failure.format,
        exportFileName(failure.startDate, failure.endDate, failure.format),
      );
    } catch (error) {
      console.error('Failed to save file:', error);
      setSaveFailure(String(error));
    }
  };
  const tooLarge = failure?.text.startsWith('Reply too large') ?? false;

  return (
    <div data-screen="ExportPage" className="flex h-full flex-col">
      <ScreenHeader onBack={onBack} title="Export Data">
        <Button variant="ghost" size="sm" className="no-drag gap-2" onClick={() => setGuideShown((g) => !g)}>
          <Info size={16} />
          {guideShown ? 'Hide Guide' : 'How to use'}
        </Button>
      </ScreenHeader>

      <LiveMessage text={exportNews(generating, progress, result !== null, failure !== null)} />
      <div className="flex flex-col gap-4 px-8 pb-8">
        <Card>
          <CardContent className="flex flex-col gap-6 p-6">
            <div className="grid grid-cols-1 gap-6 md:grid-cols-2">
              <div className="flex flex-col gap-2">
                <span className="text-sm font-medium">Date Range</span>
                <div className="flex items-center gap-2">
                  <DatePicker value={startDate} onChange={setStartDate} max={endDate} disabled={generating} />
                  <span className="text-sm text-muted-foreground">to</span>
                  <DatePicker value={endDate} onChange={setEndDate} min={startDate} max={today} disabled={generating} />
                </div>
                {availableDates.length > 0 && (
                  <span className="text-[11px] font-medium uppercase tracking-wide text-muted-foreground">
                    Available: {availableDates.length} days recorded
                  </span>
                )}
              </div>
              <div className="flex flex-col gap-2">
                <span className="text-sm font-medium">Export Format</span>
                <SegmentedControl
                  className="w-full"
                  value={format}
                  onChange={setFormat}
                  disabled={generating}
                  options={[
                    { value: 'markdown', label: 'Markdown', icon: <FileText size={14} /> },
                    { value: 'json', label: 'JSON', icon: <FileBraces size={14} /> },
                  ]}
                />
              </div>
            </div>
            <Button className="w-full" disabled={generating} onClick={generate}>
              {generating ? 'Generating...' : format === 'json' ? 'Generate JSON Export' : 'Generate Markdown Export'}
            </Button>
            {generating && progress && (
              <div className="flex flex-col gap-2">
                <div className="flex justify-between text-xs text-muted-foreground">
                  <span>Processing {progress.currentDate}</span>
                  <span>{progress.percentage}%</span>
                </div>
                <div
                  role="progressbar"
                  aria-label="Export progress"
                  aria-valuenow={progress.percentage}
                  className="h-1.5 overflow-hidden rounded-full bg-secondary"
                >
                  <div className="h-full bg-primary transition-[width] duration-300" style={{ width: `${progress.percentage}%` }} />
                </div>
              </div>
            )}
          </CardContent>
        </Card>

        {guideShown && (
          <Card>
            <CardHeader className="pb-4">
              <CardTitle className="flex items-center gap-2 text-base">
                <Info size={16} className="text-primary" />
                Using your data with AI
              </CardTitle>
            </CardHeader>
            <CardContent className="grid grid-cols-1 gap-6 text-sm md:grid-cols-2">
              <div className="flex flex-col gap-2">
                <h3 className="font-medium">Instructions</h3>
                <ol className="list-decimal space-y-1 pl-5 text-muted-foreground">
                  {INSTRUCTIONS.map((step, i) =>
                    step ? (
                      <li key={i}>{step}</li>
                    ) : (
                      <li key={i}>
                        Choose <strong className="text-foreground">Markdown</strong> for AI bots (ChatGPT, Claude)
                      </li>
                    ),
                  )}
                </ol>
              </div>
              <div className="flex flex-col gap-2">
                <h3 className="font-medium">Example Prompts</h3>
                <ul className="list-disc space-y-1 pl-5 text-muted-foreground">
                  {PROMPTS.map((prompt) => (
                    <li key={prompt}>"{prompt}"</li>
                  ))}
                </ul>
              </div>
            </CardContent>
          </Card>
        )}

        {failure !== null && (
          <Card data-testid="export-failed" className="border-destructive/40">
            <CardHeader>
              <CardTitle className="flex items-center gap-2 text-base text-destructive">
                <TriangleAlert size={16} />
                Export Failed
              </CardTitle>
              <CardDescription>{rangeLabel(failure.startDate, failure.endDate)}</CardDescription>
            </CardHeader>
            <CardContent className="flex flex-col gap-2 text-sm">
              <p className="select-text font-mono text-destructive">{failure.text}</p>
              {tooLarge ? (
                <>
                  <p className="text-muted-foreground">Choose a shorter range, or save the whole export to a file.</p>
                  <Button size="sm" className="gap-2 self-start" onClick={saveWhole}>
                    <Download size={14} />
                    Save to File
                  </Button>
                  {saveFailure !== null && (
                    <p data-testid="save-failed" className="text-sm text-destructive">
                      Failed to save file: {saveFailure}
                    </p>
                  )}
                </>
              ) : (
                <p className="text-muted-foreground">Please try again.</p>
              )}
            </CardContent>
          </Card>
        )}

        {result && (
          <ExportResultCard
            result={result}
            copied={copied}
            copyFailure={copyFailure}
            saveFailure={saveFailure}
            onCopy={copy}
            onSave={save}
          />
        )}
      </div>
    </div>
  );
}

function ExportResultCard({
  result,
  copied,
  copyFailure,
  saveFailure,
  onCopy,
  onSave,
}: {
  result: ExportResult;
  copied: boolean;
  copyFailure: string | null;
  saveFailure: string | null;
  onCopy: () => void;
  onSave: () => void;
}) {
  // A month's text is most of a megabyte: measured and cut once, not on every
  // change of the buttons beside it.
  const shown = useMemo(() => preview(result.content), [result.content]);
  const size = useMemo(() => sizeLabel(result.content), [result.content]);
  return (
    <Card data-testid="export-result">
      <CardHeader className="flex flex-row items-start justify-between gap-4 pb-4">
        <div className="flex flex-col gap-1.5">
          <CardTitle className="text-base">Export Ready</CardTitle>
          <CardDescription>
            {rangeLabel(result.startDate, result.endDate)} • {size}
          </CardDescription>
        </div>
        <div className="flex gap-2">
          <Button
            variant="outline"
            size="sm"
            className={cn('gap-2', copied && 'border-success/50 bg-success/10 text-success hover:bg-success/15 hover:text-success')}
            onClick={onCopy}
          >
            {copied ? <Check size={14} /> : <Copy size={14} />}
            {copied ? 'Copied' : 'Copy Text'}
          </Button>
          <Button size="sm" className="gap-2" onClick={onSave}>
            <Download size={14} />
            Download File
          </Button>
        </div>
      </CardHeader>
      <CardContent className="flex flex-col gap-2">
        {copyFailure !== null && (
          <p data-testid="copy-failed" role="alert" className="text-sm text-destructive">
            Failed to copy text: {copyFailure}
          </p>
        )}
        {saveFailure !== null && (
          <p data-testid="save-failed" className="text-sm text-destructive">
            Failed to save file: {saveFailure}
          </p>
        )}
        <pre
          data-testid="export-preview"
          className="scrollbar-thin max-h-[400px] select-text overflow-y-auto whitespace-pre-wrap break-words rounded-md bg-muted p-4 font-mono text-xs"
        >
          {shown.shown}
          {shown.remaining > 0 && (
            <>
              {'\n'}
              <em>... (preview truncated, {shown.remaining} characters remaining)</em>
            </>
          )}
        </pre>
      </CardContent>
    </Card>
  );
}

/** What the export says to a screen reader as it goes: its progress, then how it ended. */
function exportNews(generating: boolean, progress: ExportProgress | null, ready: boolean, failed: boolean): string {
  if (generating) return progress ? `Exporting: ${progress.percentage}%` : 'Generating export';
  if (ready) return 'Export Ready';
  return failed ? 'Export Failed' : '';
}
