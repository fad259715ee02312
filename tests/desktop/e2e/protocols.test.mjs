// What the shell lets the page load, run and reach: the page protocol's
// policy header and style nonce, the asset protocol's scope, navigation and
// links, and the update check's TLS verification.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, symlinkSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:https';
import { join } from 'node:path';
import { after, before, describe, test } from './bounds.mjs';
import { invoke, invokeText, makeHome, sleep, startSession, waitFor, windowsTitled } from './harness.mjs';
import { seedTodaysUse } from './stand-ins.mjs';

// A 1 x 1 transparent PNG.
const PNG = Buffer.from(
  'iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==',
  'base64',
);

// Serves an https address with a certificate nobody vouches for.
function selfSignedServer(dir) {
  execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-subj', '/CN=127.0.0.1', '-days', '1',
    '-keyout', join(dir, 'key.pem'), '-out', join(dir, 'cert.pem')], { stdio: 'ignore' });
  const server = createServer({ key: readFileSync(join(dir, 'key.pem')), cert: readFileSync(join(dir, 'cert.pem')) },
    (req, res) => { res.writeHead(200, { 'content-type': 'application/json' }); res.end('{"releases": []}'); });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

describe('page, assets and the outside world', () => {
  let home;
  let session;
  let driver;
  let tls;

  before(async () => {
    home = makeHome();
    tls = await selfSignedServer(home.home);
    home.env.TAMRIX_UPDATE_SERVER = `https://127.0.0.1:${tls.address().port}`;
    // A stand-in browser, the default handler for http addresses in this HOME.
    mkdirSync(join(home.home, '.local/share/applications'), { recursive: true });
    mkdirSync(join(home.home, '.config'), { recursive: true });
    writeFileSync(join(home.home, 'open-url.sh'), `#!/bin/sh\necho "$1" >> "${home.home}/opened"\n`, { mode: 0o755 });
    writeFileSync(join(home.home, '.local/share/applications/test-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Test Browser\nExec=${home.home}/open-url.sh %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n');
    writeFileSync(join(home.home, '.config/mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/http=test-browser.desktop\nx-scheme-handler/https=test-browser.desktop\n');
    session = await startSession(home.env);
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    tls?.close();
    home?.remove();
  });

  test('documents carry the policy with the script hashes and a fresh style nonce', async () => {
    const r = await driver.executeAsyncScript(`
      const done = arguments[0];
      Promise.all(['/index.html', '/settings', '/assets/does-not-exist'].map((p) => fetch(p).then(async (res) =>
        ({ csp: res.headers.get('content-security-policy'), body: await res.text() }))))
        .then(done, (e) => done(String(e)));`);
    const nonces = r.map(({ csp, body }) => {
      assert.match(csp, /script-src 'self' 'unsafe-eval' 'sha256-[A-Za-z0-9+/]{43}=' 'sha256-[A-Za-z0-9+/]{43}='/);
      assert.match(csp, /default-src 'self' 'unsafe-eval' tamrix:;/);
      assert.match(csp, /frame-src 'none'; object-src 'none'/);
      const nonce = csp.match(/style-src 'self' 'unsafe-inline' 'nonce-([^']+)'/)[1];
      assert.ok(body.includes(`<style nonce="${nonce}">`), 'the document carries its own nonce');
      return nonce;
    });
    assert.equal(new Set(nonces).size, 3, 'every response has its own nonce');
  });

  test('scripts without a hash do not run; styles need the nonce', async () => {
    const r = await driver.executeScript(`
      const s = document.createElement('script');
      s.textContent = 'window.__injected = true';
      document.head.append(s);
      const probe = document.createElement('div');
      probe.id = 'nonce-probe';
      document.body.append(probe);
      const bare = document.createElement('style');
      bare.textContent = '#nonce-probe { width: 11px; }';
      document.head.append(bare);
      const bareWidth = getComputedStyle(probe).width;
      const signed = document.createElement('style');
      signed.nonce = document.querySelector('style[nonce]').nonce;
      signed.textContent = '#nonce-probe { width: 22px; }';
      document.head.append(signed);
      return { injected: window.__injected === true, bareWidth, signedWidth: getComputedStyle(probe).width };`);
    assert.equal(r.injected, false);
    assert.notEqual(r.bareWidth, '11px');
    assert.equal(r.signedWidth, '22px');
  });

  test('the asset protocol serves the icon cache and nothing else', async () => {
    const data = join(home.home, '.local/share/com.tamrix.app');
    await waitFor('the data folder', () => existsSync(join(data, 'icons')));
    writeFileSync(join(data, 'icons', 'org.example.app.png'), PNG);
    writeFileSync(join(home.home, 'private.png'), PNG);
    symlinkSync(join(home.home, 'private.png'), join(data, 'icons', 'escape.png'));
    const paths = {
      icon: join(data, 'icons', 'org.example.app.png'),
      dotdot: join(data, 'icons', '..', '..', '..', '..', 'private.png'),
      link: join(data, 'icons', 'escape.png'),
      home: join(home.home, 'private.png'),
      database: join(data, 'activity.db'),
    };
    const loaded = await driver.executeAsyncScript(`
      const [paths, done] = arguments;
      const load = (p) => new Promise((resolve) => {
        const img = new Image();
        img.onload = () => resolve(true);
        img.onerror = () => resolve(false);
        img.src = window.__tamrixShell.convertFileSrc(p);
      });
      (async () => {
        const out = {};
        for (const [k, p] of Object.entries(paths)) out[k] = await load(p);
        done(out);
      })();`, paths);
    assert.deepEqual(loaded, { icon: true, dotdot: false, link: false, home: false, database: false });
  });

  test('the page cannot navigate away; links for a new window open in the system browser', async () => {
    const opened = join(home.home, 'opened');
    await driver.executeScript(`location.href = 'http://127.0.0.1:9/elsewhere'`);
    await sleep(800);
    assert.match(await driver.executeScript('return location.href'), /^tamrix:\/\/localhost\//);

    await driver.executeScript(`
      for (const [id, target] of [['same', ''], ['blank', '_blank']]) {
        const a = document.createElement('a');
        a.id = 'link-' + id;
        a.href = 'http://127.0.0.1:9/' + id;
        if (target) a.target = target;
        a.textContent = id;
        document.body.append(a);
      }
      document.getElementById('link-blank').click();
      document.getElementById('link-same').click();`);
    await waitFor('the stand-in browser', () => existsSync(opened), 10000);
    await sleep(500);
    assert.equal(readFileSync(opened, 'utf8'), 'http://127.0.0.1:9/blank\n');
    assert.match(await driver.executeScript('return location.href'), /^tamrix:\/\/localhost\//);
    // The opener itself refuses other schemes.
    assert.match((await invoke(driver, 'plugin:shell|open', { path: 'file:///etc/passwd' })).error, /^Refused to open/);
  });

  // A frame posting on the page's message channel cleared every row: the
  // shell checked only the address of the top page, which frames share.
  test('no frame inside the page reaches a command; the top page still does', async () => {
    await seedTodaysUse(home.home);
    const apps = async () => (await invoke(driver, 'tracker_get_today_summary')).ok?.apps?.length ?? 0;
    await waitFor('the seeded rows', async () => (await apps()) === 3);
    const r = await driver.executeAsyncScript(`
      const done = arguments[0];
      const call = (frame, command) => frame.contentWindow.webkit.messageHandlers.tamrix
        .postMessage(JSON.stringify({ command, args: {} })).then(() => 'answered', (e) => String(e));
      const framed = (setUp) => new Promise((resolve) => {
        const f = document.createElement('iframe');
        setUp(f);
        // A frame the policy blocks reports a violation instead of a load.
        const settled = () => { document.removeEventListener('securitypolicyviolation', settled); resolve(f); };
        f.onload = settled;
        document.addEventListener('securitypolicyviolation', settled);
        document.body.append(f);
      });
      (async () => {
        window.__framed = 0;
        const blank = await framed(() => {});
        const srcdoc = await framed((f) => { f.srcdoc = '<script>parent.__framed = 1</script>'; });
        const own = await framed((f) => { f.src = location.origin + '/index.html'; });
        let ownLoaded;
        try { ownLoaded = String(own.contentDocument && own.contentDocument.URL); } catch (e) { ownLoaded = 'blocked'; }
        done({
          blank: await call(blank, 'tracker_clear_data'),
          srcdoc: await call(srcdoc, 'tracker_clear_data'),
          // A text that starts with a made-up key does not pass for the page's.
          guessed: await blank.contentWindow.webkit.messageHandlers.tamrix
            .postMessage('0123456789abcdef' + JSON.stringify({ command: 'tracker_clear_data', args: {} })).then(() => 'answered', (e) => String(e)),
          inlineRan: window.__framed,
          ownLoaded,
        });
      })().catch((e) => done({ failed: String(e) }));`);
    assert.equal(r.blank, 'Error: Command tracker_clear_data not allowed');
    assert.equal(r.srcdoc, 'Error: Command tracker_clear_data not allowed');
    assert.notEqual(r.guessed, 'answered');
    assert.equal(r.inlineRan, 0, 'no inline script runs in a frame');
    assert.doesNotMatch(r.ownLoaded, /^tamrix:/, "the program's page does not load in a frame");
    assert.equal(await apps(), 3, 'every row is still there');
    await driver.executeScript("document.querySelectorAll('iframe').forEach((f) => f.remove())");
  });

  test('the update check verifies the server certificate', async () => {
    const { ok } = await invoke(driver, 'app_check_update');
    assert.equal(ok.hasUpdate, false);
    assert.equal(ok.currentVersion, '1.0.1');
    assert.match(ok.error, /^Failed to check for updates: .*certificate/i);
    // The page receives the core's key order.
    assert.deepEqual(Object.keys(JSON.parse(await invokeText(driver, 'app_check_update'))),
      ['hasUpdate', 'currentVersion', 'error']);
  });

  test('the update window opens beside the main window', async () => {
    assert.deepEqual(await invoke(driver, 'window_show_updates'), { ok: null });
    await waitFor('the update window', async () => (await windowsTitled('Software Update')).length === 1);
    assert.deepEqual(await invoke(driver, 'window_show_updates'), { ok: null });
    assert.equal((await windowsTitled('Software Update', { visibleOnly: false })).length, 1, 'reused, not rebuilt');
  });
});
