/**
 * Debian's Chromium on the built page, served as the shell serves it, with
 * the stand-in shell installed in every page.
 */
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type Browser as Chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, afterEach, beforeAll } from 'vitest';
import { servePage } from './server';
import { FIXTURES, installStandInShell } from './stand-in-shell';

const web = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
// Where the page's build put it (vite.config.ts).
export const renderer = process.env.TAMRIX_PAGE_OUT || join(web, '..', 'build', 'renderer');
export const results = join(web, 'test-results');

export interface Browser {
  context: BrowserContext;
  origin: string;
  close(): Promise<void>;
}

export async function launchBrowser(): Promise<Browser> {
  mkdirSync(results, { recursive: true });
  const server = await servePage(renderer);
  const profile = mkdtempSync(join(tmpdir(), 'tamrix-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    // Real scroll bars, so their measured size is the stylesheet's.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    viewport: { width: 1200, height: 800 },
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  await context.addInitScript(installStandInShell, FIXTURES);
  return {
    context,
    origin: server.origin,
    async close() {
      await context.close();
      await server.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export interface OpenOptions {
  colorScheme?: 'light' | 'dark';
  // Called before the page loads, to listen to it from its first moment.
  watch?: (page: Page) => void;
}

/**
 * For suites that give every page a context of its own, so that each test
 * can answer differently: registers the hooks that launch and close Chromium,
 * and answers `open`, which shows the built page at `hash` (clock fixed at
 * `now`, Berlin time, English) over the stand-in shell answering `answers`
 * on top of the defaults, once the loading screen is gone.
 */
export function pagePerTest(now: number) {
  let server: Awaited<ReturnType<typeof servePage>>;
  let browser: Chromium;
  let context: BrowserContext | null = null;

  beforeAll(async () => {
    mkdirSync(results, { recursive: true });
    server = await servePage(renderer);
    browser = await chromium.launch({
      executablePath: '/usr/bin/chromium',
      headless: true,
      args: ['--headless', '--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
    });
  });
  afterAll(async () => {
    await browser?.close();
    await server?.close();
  });
  afterEach(async () => {
    await context?.close();
    context = null;
  });

  return async function open(hash: string, answers: Record<string, unknown>, { colorScheme = 'light', watch }: OpenOptions = {}) {
    context = await browser.newContext({ viewport: { width: 1200, height: 800 }, timezoneId: 'Europe/Berlin', locale: 'en-US', colorScheme });
    await context.clock.setFixedTime(now);
    await context.addInitScript(installStandInShell, { ...FIXTURES, ...answers });
    const page = await context.newPage();
    watch?.(page);
    await page.goto(`${server.origin}/index.html${hash}`);
    await page.waitForSelector('#loading-screen', { state: 'detached' });
    return page;
  };
}
