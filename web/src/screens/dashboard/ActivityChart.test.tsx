import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ActivityChart, preloadActivityPlot } from './ActivityChart';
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
  it('draws its plot in its first pass once the chart code is in', async () => {
    // Drawn through the lazy form, the plot was left out of the first pass and
    // revealed up to half a second after the rows beside it.
    await preloadActivityPlot();
    const { container } = render(chart());
    expect(container.querySelector('.recharts-responsive-container')).not.toBeNull();
  });
});
