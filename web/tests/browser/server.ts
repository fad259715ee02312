/**
 * Serves the built page on 127.0.0.1 the way the shell's page protocol does:
 * paths without a file fall back to the document, and the document goes out
 * with the content-security policy, its two script hashes and a fresh style
 * nonce written in place of the placeholder.
 */
import { createHash, randomBytes } from 'node:crypto';
import { readFileSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { STYLE_NONCE_PLACEHOLDER } from '../../src/lib/style-nonce';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.woff2': 'font/woff2',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
};

const sha256 = (data: string | Buffer) => `'sha256-${createHash('sha256').update(data).digest('base64')}'`;

export function policyFor(root: string, html: string, nonce: string): string {
  const inline = [...html.matchAll(/<script>([\s\S]*?)<\/script>/g)].map((m) => sha256(m[1]));
  const entry = /<script type="module" crossorigin src="\/(assets\/[^"]+\.js)"><\/script>/.exec(html);
  if (!entry) throw new Error('the document has no module script');
  const scriptHashes = [sha256(readFileSync(join(root, entry[1]))), ...inline];
  return [
    "default-src 'self' 'unsafe-eval'",
    `script-src 'self' 'unsafe-eval' ${scriptHashes.join(' ')}`,
    "frame-src 'none'",
    "object-src 'none'",
    `style-src 'self' 'unsafe-inline' 'nonce-${nonce}'`,
    "img-src 'self' data: blob:",
    "font-src 'self' data:",
    "connect-src 'self'",
  ].join('; ');
}

export async function servePage(root: string): Promise<{ origin: string; close: () => Promise<void> }> {
  const base = resolve(root);
  const server: Server = createServer((request, response) => {
    try {
      const path = decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname);
      let file = resolve(base, normalize(path).replace(/^[/\\]+/, ''));
      if (!file.startsWith(base + sep) || !statSync(file, { throwIfNoEntry: false })?.isFile()) {
        file = join(base, 'index.html');
      }
      const type = TYPES[extname(file)] ?? 'application/octet-stream';
      if (file.endsWith('.html')) {
        const html = readFileSync(file, 'utf8');
        if (!html.includes(STYLE_NONCE_PLACEHOLDER)) throw new Error('the document lost its style nonce placeholder');
        const nonce = randomBytes(16).toString('base64');
        response.writeHead(200, {
          'content-type': type,
          'content-security-policy': policyFor(base, html, nonce),
          'cache-control': 'no-store',
        });
        response.end(html.replaceAll(STYLE_NONCE_PLACEHOLDER, nonce));
        return;
      }
      response.writeHead(200, { 'content-type': type, 'cache-control': 'no-store' });
      response.end(readFileSync(file));
    } catch (error) {
      response.writeHead(500, { 'content-type': 'text/plain' });
      response.end(String(error));
    }
  });
  await new Promise<void>((ready) => server.listen(0, '127.0.0.1', ready));
  const { port } = server.address() as AddressInfo;
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((done) => server.close(() => done())),
  };
}
