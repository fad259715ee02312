/**
 * The built page in Debian's Chromium, served under the content-security
 * policy the shell sends, with a stand-in shell answering from fixtures.
 */
import { join } from 'node:path';
import type { BrowserContext, Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { COMMAND_CASES, EVENT_CASES } from '../api-table';
import { launchBrowser, results, type Browser } from './chromium';
import type { StandInWindow } from './stand-in-shell';

let browser: Browser;
let context: BrowserContext;
let page: Page;
const requests: string[] = [];
const consoleErrors: string[] = [];

beforeAll(async () => {
  browser = await launchBrowser();
  context = browser.context;
  context.on('request', (request) => requests.push(request.url()));
});

afterAll(async () => {
  await browser?.close();
});

beforeEach(async () => {
  for (const old of context.pages()) await old.close();
  page = await context.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  page.on('pageerror', (error) => consoleErrors.push(String(error)));
});

async function open(hash: string) {
  const response = await page.goto(`${browser.origin}/index.html${hash}`);
  expect(response?.status()).toBe(200);
  await page.waitForSelector('#loading-screen', { state: 'detached' });
  await page.evaluate(() => document.fonts.ready);
}

const calls = () => page.evaluate(() => (window as unknown as StandInWindow).__shellCalls);

describe('the built page in Chromium', () => {
  it('boots under the policy: loading screen handed over, layout shown, nothing leaves the machine', async () => {
    await open('#/');
    await expect(page.locator('aside').isVisible()).resolves.toBe(true);
    await expect(page.locator('[data-screen="DashboardPage"]').isVisible()).resolves.toBe(true);
    await expect(page.evaluate(() => document.getElementById('root')?.childElementCount)).resolves.toBeGreaterThan(0);

    const booted = await calls();
    expect(booted).toEqual(
      expect.arrayContaining([
        expect.objectContaining({ command: 'plugin:os|platform', args: {} }),
        expect.objectContaining({ command: 'settings_get_all', args: {} }),
        expect.objectContaining({ command: 'goals_get_all_progress', args: {} }),
        expect.objectContaining({ command: 'permission_check', args: { permissionType: 'accessibility' } }),
      ]),
    );
    const listening = await page.evaluate(() => (window as unknown as StandInWindow).__listening());
    expect(listening).toEqual(
      expect.arrayContaining(['app:activated', 'action:openSettings', 'navigate:pomodoro', 'navigate:goal-detail']),
    );
    await expect(page.evaluate(() => window.tamrix.platform.isLinux)).resolves.toBe(true);

    // The bundled Inter is in use; no font (or anything else) came from outside.
    const inter = await page.evaluate(() => [...document.fonts].filter((f) => f.family.replace(/"/g, '') === 'Inter' && f.status === 'loaded').length);
    expect(inter).toBeGreaterThan(0);
    expect(requests.filter((url) => !url.startsWith(browser.origin) && !url.startsWith('data:'))).toEqual([]);
    await expect(page.evaluate(() => (window as unknown as StandInWindow).__cspViolations)).resolves.toEqual([]);
    expect(consoleErrors).toEqual([]);
  });

  it('sends every command of the bundle\'s bridge with its name and argument keys', async () => {
    await open('#/');
    for (const [method, call, command, args] of COMMAND_CASES) {
      const invocation = recordInvocation(call);
      const sent = await page.evaluate(async ([path, params]) => {
        const w = window as unknown as StandInWindow & Window;
        w.__shellCalls.length = 0;
        const [namespace, name] = path.split('.');
        const api = window.tamrix as unknown as Record<string, Record<string, (...a: unknown[]) => unknown>>;
        await api[namespace][name](...params);
        return w.__shellCalls;
      }, invocation);
      expect(sent, method).toEqual([{ command, keys: Object.keys(args), args }]);
    }
  });

  it('delivers every subscription\'s event in the specified shape', async () => {
    await open('#/');
    for (const [method, subscribe, event, delivery] of EVENT_CASES) {
      const [path, withCallback] = recordInvocation((api) => subscribe(api, () => {}));
      const params = withCallback.slice(0, -1);
      const received = await page.evaluate(
        async ([path, params, event]) => {
          const w = window as unknown as StandInWindow & Window;
          const [namespace, name] = path.split('.');
          const api = window.tamrix as unknown as Record<string, Record<string, (...a: unknown[]) => () => void>>;
          const got: unknown[][] = [];
          const unsubscribe = api[namespace][name](...params, (...a: unknown[]) => got.push(a));
          await new Promise((r) => setTimeout(r, 0));
          w.__emit(event, { value: 42 });
          unsubscribe();
          w.__emit(event, { value: 43 });
          return got;
        },
        [path, params, event] as const,
      );
      const expected = { payload: [[{ value: 42 }]], nothing: [[]], record: [[{ event, payload: { value: 42 } }, { value: 42 }]] }[delivery];
      expect(received, method).toEqual(expected);
    }
  });

  it('redirects an unknown route to the dashboard without keeping it in the history', async () => {
    await open('#/settings');
    await page.evaluate(() => {
      window.location.hash = '#/no/such/screen';
    });
    await page.waitForFunction(() => window.location.hash === '#/');
    // The hash changes before the router has drawn the screen.
    await page.waitForSelector('[data-screen="DashboardPage"]');
    await page.goBack();
    await page.waitForFunction(() => window.location.hash === '#/settings');
    await page.waitForSelector('[data-screen="SettingsPage"]');
  });

  it('shows an overlay route without the layout and never paints the loading screen', async () => {
    const response = await page.goto(`${browser.origin}/index.html#/limit-overlay`);
    expect(response?.status()).toBe(200);
    const first = await page.evaluate(() => ({
      overlay: document.documentElement.classList.contains('overlay-page'),
      loading: document.getElementById('loading-screen') && getComputedStyle(document.getElementById('loading-screen')!).display,
    }));
    expect(first.overlay).toBe(true);
    expect([null, 'none']).toContain(first.loading);
    await page.waitForSelector('[data-screen="LimitOverlay"]');
    await expect(page.locator('aside').count()).resolves.toBe(0);
    await expect(page.evaluate(() => getComputedStyle(document.body).backgroundColor)).resolves.toBe('rgb(10, 10, 10)');
  });

  it('navigates on tray events in the main window', async () => {
    await open('#/');
    await page.evaluate(() => (window as unknown as StandInWindow).__emit('action:openSettings'));
    await page.waitForFunction(() => window.location.hash === '#/settings');
    await page.evaluate(() => (window as unknown as StandInWindow).__emit('navigate:goal-detail', 12));
    await page.waitForFunction(() => window.location.hash === '#/screen-time/12');
    // The limit detail page keeps "Screen Time" active (once its code has arrived).
    await page.waitForFunction(() => document.querySelector('a[aria-current="page"]')?.textContent?.includes('Screen Time'));
  });

  it('keeps the sidebar collapsed across a reload', async () => {
    await open('#/');
    const width = () => page.evaluate(() => document.querySelector('aside')!.getBoundingClientRect().width);
    await expect(width()).resolves.toBe(288);
    await page.getByTitle('Collapse Sidebar').click();
    await page.waitForFunction(() => document.querySelector('aside')!.getBoundingClientRect().width === 80);
    await expect(page.evaluate(() => localStorage.getItem('tamrix-sidebar-collapsed'))).resolves.toBe('true');

    await page.reload();
    await page.waitForSelector('#loading-screen', { state: 'detached' });
    await expect(width()).resolves.toBe(80);
    await expect(page.getByTitle('Expand Sidebar').count()).resolves.toBe(1);
    await expect(page.getByText('Tamrix', { exact: true }).count()).resolves.toBe(0);

    await page.getByTitle('Expand Sidebar').click();
    await page.waitForFunction(() => document.querySelector('aside')!.getBoundingClientRect().width === 288);
    await expect(page.evaluate(() => localStorage.getItem('tamrix-sidebar-collapsed'))).resolves.toBe('false');
  });

  it('draws 6-pixel scroll bars for scrollbar-thin', async () => {
    await open('#/');
    const size = await page.evaluate(() => {
      const box = document.createElement('div');
      box.className = 'scrollbar-thin';
      Object.assign(box.style, { position: 'fixed', top: '0', left: '0', width: '200px', height: '100px', overflow: 'scroll' });
      const content = document.createElement('div');
      Object.assign(content.style, { width: '1000px', height: '1000px' });
      box.append(content);
      document.body.append(box);
      const measured = { wide: box.offsetWidth - box.clientWidth, high: box.offsetHeight - box.clientHeight };
      box.remove();
      return measured;
    });
    expect(size).toEqual({ wide: 6, high: 6 });
  });

  it.each([
    ['light', { background: '0 0% 100%', primary: '217 91% 45%', border: '214.3 31.8% 91.4%' }],
    ['dark', { background: '0 0% 6%', primary: '199 89% 48%', border: '0 0% 18%' }],
  ] as const)('the %s screenshot matches the design tokens', async (scheme, tokens) => {
    await page.emulateMedia({ colorScheme: scheme });
    await open('#/');
    await page.waitForTimeout(350); // let hover and width transitions settle
    const read = await page.evaluate(() => {
      const root = getComputedStyle(document.documentElement);
      const token = (name: string) => root.getPropertyValue(name).trim();
      const aside = document.querySelector('aside')!.getBoundingClientRect();
      const active = document.querySelector('a[aria-current="page"]')!.getBoundingClientRect();
      return {
        tokens: { background: token('--background'), primary: token('--primary'), border: token('--border') },
        points: {
          // The drag strip above the content: plain background whatever the screen draws.
          background: [aside.right + 300, 16],
          border: [aside.right - 0.5, 500],
          activeTint: [active.right - 6, active.top + 4],
        },
      };
    });
    expect(read.tokens).toEqual(tokens);

    const file = join(results, `layout-${scheme}.png`);
    const shot = await page.screenshot({ path: file });
    const pixels = await samplePixels(shot, Object.values(read.points) as Array<[number, number]>);
    const [background, border, activeTint] = pixels;
    const bg = hslToRgb(tokens.background);
    expectColor(background, bg);
    expectColor(border, hslToRgb(tokens.border));
    expectColor(activeTint, mix(hslToRgb(tokens.primary), bg, 0.1));
  });
});

/** Turns `(api) => api.ns.method(a, b)` into ['ns.method', [a, b]] by calling it on a recorder. */
function recordInvocation(call: (api: never) => unknown): [string, unknown[]] {
  let recorded: [string, unknown[]] | null = null;
  const api = new Proxy(
    {},
    {
      get: (_t, namespace) =>
        new Proxy(
          {},
          {
            get: (_u, method) =>
              (...params: unknown[]) => {
                recorded = [`${String(namespace)}.${String(method)}`, params];
                return () => {};
              },
          },
        ),
    },
  );
  call(api as never);
  if (!recorded) throw new Error('the case made no call');
  return recorded;
}

type Rgb = [number, number, number];

function hslToRgb(triple: string): Rgb {
  const [h, s, l] = triple.split(/\s+/).map((part) => parseFloat(part));
  const sat = s / 100;
  const light = l / 100;
  const k = (n: number) => (n + h / 30) % 12;
  const a = sat * Math.min(light, 1 - light);
  const f = (n: number) => light - a * Math.max(-1, Math.min(k(n) - 3, Math.min(9 - k(n), 1)));
  return [f(0), f(8), f(4)].map((v) => Math.round(v * 255)) as Rgb;
}

function mix(top: Rgb, under: Rgb, alpha: number): Rgb {
  return top.map((v, i) => Math.round(v * alpha + under[i] * (1 - alpha))) as Rgb;
}

function expectColor(actual: Rgb, expected: Rgb) {
  const off = Math.max(...actual.map((v, i) => Math.abs(v - expected[i])));
  expect(off, `rgb(${actual}) vs rgb(${expected})`).toBeLessThanOrEqual(3);
}

/** Reads pixels of a PNG screenshot with a canvas in a blank page. */
async function samplePixels(png: Buffer, points: Array<[number, number]>): Promise<Rgb[]> {
  const scratch = await context.newPage();
  try {
    return await scratch.evaluate(
      async ([data, points]) => {
        const image = new Image();
        image.src = `data:image/png;base64,${data}`;
        await image.decode();
        const canvas = document.createElement('canvas');
        canvas.width = image.width;
        canvas.height = image.height;
        const g = canvas.getContext('2d')!;
        g.drawImage(image, 0, 0);
        return points.map(([x, y]) => {
          const [r, gr, b] = g.getImageData(Math.floor(x), Math.floor(y), 1, 1).data;
          return [r, gr, b] as [number, number, number];
        });
      },
      [png.toString('base64'), points] as const,
    );
  } finally {
    await scratch.close();
  }
}
