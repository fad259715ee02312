import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ActivityChart } from './ActivityChart';
import { roundedMaximum } from './ActivityPlot';
import type { ChartBuckets } from './chart-data';

afterEach(cleanup);

const chart = () => (
  <ActivityChart
    activityData={new Map() as ChartBuckets}
    hiddenCategories={new Set()}
    onToggleCategory={() => {}}
    isHourlyView
    startDate="2025-06-20"
    endDate="2025-06-20"
  />
);

describe('activity chart', () => {
  it('draws its plot in its first pass, with the rest of the dashboard', () => {
    // Drawn through a lazy form, the plot was left out of the first pass and
    // revealed up to half a second after the rows beside it.
    const { container } = render(chart());
    expect(container.querySelector('[data-testid="activity-plot"]')).not.toBeNull();
  });

  // The bars' heights against the top of their scale: the figures the chart
  // library gave, so that the bars stand as tall as they did.
  it.each([
    [0, 4],
    [1, 1],
    [7, 8],
    [60_000, 60_000],
    [125_000, 140_000],
    [3_600_000, 3_600_000],
    [5_400_000, 6_000_000],
    [8_400_000, 10_000_000],
    [10_800_000, 12_000_000],
    [86_400_000, 100_000_000],
    [123_456_789, 140_000_000],
  ])('a tallest bar of %d stands against a scale up to %d', (max, top) => {
    expect(roundedMaximum(max)).toBe(top);
  });
});
