import { useEffect, useRef } from 'react';
import { useNavigate } from 'react-router';
import { useAppContext } from '../../context/AppContext';
import { formatDayLabel, formatDuration } from '../../lib/format';
import type { DailySummary } from '../../generated/contract';
import { ScreenHeader } from '../../components/layout/ScreenHeader';
import { useCommand } from '../../hooks/useCommand';

export function HistoryPage() {
  const navigate = useNavigate();
  const { historyData, loadHistoryData, pickDateRange, enterWithPick } = useAppContext();
  // The pick that may still open the dashboard: the latest, while this screen is shown.
  const pick = useRef(0);

  useEffect(() => {
    void loadHistoryData();
    return () => {
      pick.current = -1;
    };
  }, [loadHistoryData]);

  const onSelectDate = (date: string) => {
    const ticket = ++pick.current;
    // As a one-day pick in the date picker: no label. The dashboard opens once
    // the day's records are in, so that it is drawn once, with them.
    void pickDateRange({ startDate: date, endDate: date }).then(() => {
      if (pick.current !== ticket) return;
      enterWithPick();
      navigate('/');
    });
  };

  // Counts are shown until the core says this desktop cannot count them.
  const counted = useCommand(() => window.tamrix.input.isAvailable(), [], {
    initial: true,
    failure: 'Failed to check whether keys and clicks are counted:',
  });

  return (
    <HistoryView
      historyData={historyData ?? []}
      inputCounted={counted.data !== false}
      onBack={() => navigate(-1)}
      onSelectDate={onSelectDate}
    />
  );
}

interface HistoryViewProps {
  historyData: DailySummary[];
  /** false: the desktop counts no keys or clicks, so 0 would say what is not known. */
  inputCounted?: boolean;
  onBack: () => void;
  onSelectDate: (date: string) => void;
}

const countFormat = new Intl.NumberFormat();

export function HistoryView({ historyData, inputCounted = true, onBack, onSelectDate }: HistoryViewProps) {
  return (
    <div className="flex flex-col" data-screen="HistoryPage">
      <ScreenHeader look="plain" title="History" onBack={onBack} />
      <div className="flex flex-col gap-2 px-6 pb-6">
        {historyData.length === 0 ? (
          <p className="py-10 text-center text-sm text-muted-foreground">No history data yet</p>
        ) : (
          historyData.map((day) => (
            <button
              key={day.date}
              type="button"
              onClick={() => onSelectDate(day.date)}
              className="flex flex-col gap-1 rounded-lg border bg-card px-4 py-3 text-left shadow-sm transition-colors hover:bg-secondary/50"
              data-testid="history-day"
            >
              <div className="flex items-center justify-between">
                <span className="font-medium">{formatDayLabel(day.date)}</span>
                <span className="font-semibold tabular-nums">{formatDuration(day.totalActiveDurationMs)}</span>
              </div>
              <div className="flex gap-4 text-xs text-muted-foreground">
                <span>{day.apps.length} apps</span>
                {inputCounted ? (
                  <>
                    <span>⌨ {countFormat.format(day.totalKeystrokes)}</span>
                    <span>🖱 {countFormat.format(day.totalClicks)}</span>
                  </>
                ) : (
                  <span title="This desktop does not tell programs about keys and clicks">Keys and clicks not available</span>
                )}
              </div>
            </button>
          ))
        )}
      </div>
    </div>
  );
}
