/**
 * The main window's screens at the widths a tiling window manager gives it
 * (480 px alone in a third, 720 px beside another window, 1024 px), and the
 * goal form at small and large windows: nothing cut off at the right, the
 * sidebar folded into a menu when narrow, the form's actions in view.
 * Pictures go to test-results/.
 */
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { pagePerTest, results } from './chromium';
import { HABITS, LIMITS, READING, readingCalendar } from './goal-fixtures';
import { DAY_FIXTURES, NOW } from './screen-fixtures';

let page: Page;
const openPage = pagePerTest(NOW);

const ANSWERS: Record<string, unknown> = {
  ...DAY_FIXTURES,
  goals_get_all_with_week_progress: LIMITS,
  goals_get_all_progress: LIMITS.map((l) => l.progress),
  habits_get_all: HABITS,
  goals_get: READING,
  habits_get_calendar: readingCalendar(),
  export_get_available_dates: ['2025-06-18', '2025-06-19', '2025-06-20'],
};

const SCREENS: Array<[string, string]> = [
  ['dashboard', '#/'],
  ['screen-time', '#/screen-time'],
  ['goals', '#/goals'],
  ['timeline', '#/timeline'],
  ['export', '#/export'],
  ['settings', '#/settings'],
];

/**
 * What reaches past the window's right edge without a scroller of its own
 * to reach it: each as "tag.class text".
 */
function cutOff(p: Page) {
  return p.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const scrolls = (el: Element | null): boolean => {
      // The screen's own scroller is no excuse: it must not scroll sideways.
      for (let e = el; e && e.tagName !== 'MAIN' && e !== document.body; e = e.parentElement) {
        const style = getComputedStyle(e);
        if (/(auto|scroll)/.test(style.overflowX) && e.scrollWidth > e.clientWidth && e.getBoundingClientRect().right <= width + 1)
          return true;
      }
      return false;
    };
    const main = document.querySelector('main');
    const wide = main && main.scrollWidth > main.clientWidth + 1 ? [`main scrolls sideways: ${main.scrollWidth} > ${main.clientWidth}`] : [];
    return [...wide, ...[...document.querySelectorAll('body *')]
      .filter((el) => {
        const box = el.getBoundingClientRect();
        if (box.width === 0 || box.height === 0 || box.right <= width + 1) return false;
        if (getComputedStyle(el).visibility === 'hidden') return false;
        return !scrolls(el.parentElement);
      })
      .map((el) => `${el.tagName.toLowerCase()}.${String(el.getAttribute('class') ?? '').split(' ').slice(0, 3).join('.')} ${(el.textContent ?? '').trim().slice(0, 40)}`)
      .slice(0, 10)];
  });
}

describe('a narrow main window', () => {
  it.each([480, 720, 1024])('at %i px every screen fits, its sidebar a menu below 768', async (width) => {
    page = await openPage('#/', ANSWERS);
    await page.setViewportSize({ width, height: 760 });
    for (const [name, hash] of SCREENS) {
      await page.evaluate((h) => (window.location.hash = h), hash);
      await page.waitForSelector('main [data-screen]', { state: 'attached' }).catch((error) => {
        throw new Error(`${name} at ${width} px did not load: ${error.message}`);
      });
      await page.waitForLoadState('networkidle');
      await page.screenshot({ path: join(results, `narrow-${width}-${name}.png`) });
      expect(await cutOff(page), `${name} at ${width} px`).toEqual([]);
    }
    const menu = page.getByRole('button', { name: 'Menu' });
    expect(await menu.isVisible()).toBe(width < 768);
    expect(await page.locator('aside').first().isVisible()).toBe(width >= 768);
    if (width >= 768) return;
    // The menu leads everywhere the sidebar did, and a choice closes it.
    await menu.click();
    await page.getByTestId('navigation-menu').getByRole('link', { name: 'Goals' }).click();
    await page.waitForSelector('[data-testid="navigation-menu"]', { state: 'detached' });
    expect(await page.evaluate(() => window.location.hash)).toBe('#/goals');
  });
});

describe('the goal form', () => {
  it.each([
    // 2560 x 1600 at scale 2 lays out as 1280 x 800.
    [1024, 600],
    [1200, 800],
    [1280, 800],
  ])('at %i x %i keeps its actions in view', async (width, height) => {
    page = await openPage('#/screen-time', ANSWERS);
    await page.setViewportSize({ width, height });
    await page.getByRole('button', { name: '+ Add Screen Time' }).click();
    const form = page.getByTestId('goal-form');
    await form.waitFor();
    // The longest form: the hours and extensions shown.
    for (const toggle of await form.getByRole('switch').all()) if ((await toggle.getAttribute('aria-checked')) !== 'true') await toggle.click();
    await form.evaluate((el) => Promise.all(el.getAnimations({ subtree: true }).map((a) => a.finished)));
    await page.screenshot({ path: join(results, `goal-form-${width}x${height}.png`) });
    const actions = await page.getByTestId('goal-form-actions').boundingBox();
    expect(actions).not.toBeNull();
    expect(actions!.y).toBeGreaterThanOrEqual(0);
    expect(actions!.y + actions!.height).toBeLessThanOrEqual(height);
    expect(await page.getByRole('button', { name: 'Create Goal' }).isVisible()).toBe(true);
  });
});

describe('a dialog in a small window', () => {
  // 1200 x 800 at twice the desktop's text size lays out as 600 x 400.
  it('stays inside the window and scrolls to its last line', async () => {
    page = await openPage('#/', ANSWERS);
    await page.setViewportSize({ width: 600, height: 400 });
    await page.getByRole('button', { name: 'View breakdown' }).click();
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    await dialog.evaluate((el) => Promise.all(el.getAnimations({ subtree: true }).map((a) => a.finished)));
    const box = (await dialog.boundingBox())!;
    expect(box.y).toBeGreaterThanOrEqual(0);
    expect(box.y + box.height).toBeLessThanOrEqual(400);
    await page.getByRole('heading', { name: 'Productivity Score Breakdown' }).waitFor();
    const scrolled = await dialog.evaluate((el) => {
      el.scrollTop = el.scrollHeight;
      return el.scrollTop > 0 && el.scrollTop + el.clientHeight >= el.scrollHeight - 1;
    });
    expect(scrolled).toBe(true);
  });
});
