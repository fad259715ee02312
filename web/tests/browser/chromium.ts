/**
 * Debian's Chromium on the built page, served as the shell serves it, with
 * the stand-in shell installed in every page.
 */
import { mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium, type BrowserContext } from 'playwright-core';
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
