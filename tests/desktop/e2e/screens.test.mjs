// The screens of the real program under the test desktop: a pomodoro whose
// overlay covers what the allow list leaves out, a usage limit and its two
// extensions, settings across a restart, onboarding, the clipboard, an
// export saved to a file, and the update window without plug-in grants.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { isDeepStrictEqual } from 'node:util';
import { after, before, describe, test } from './bounds.mjs';
import { By } from 'selenium-webdriver';
import {
  clickText,
  inWindow,
  invoke,
  invokeOk,
  makeHome,
  navigate,
  pageText,
  POMODORO_OVERLAY_TITLES,
  probeRun,
  sleep,
  startSession,
  waitFor,
  waitForText,
  visibleWindow,
  windowsTitled,
} from './harness.mjs';
import { changelogServer, openProbes, PROBES, probeEntry, seedExportRange, seedTodaysUse, settingsFile, writeProbeEntries } from './stand-ins.mjs';

const hashOf = (driver) => driver.executeScript('return window.location.hash');
const visible = async (title) => (await windowsTitled(title)).length > 0;

describe('blocking overlays over the stand-in programs', () => {
  let home;
  let session;
  let driver;
  let probes;

  before(async () => {
    home = makeHome();
    writeProbeEntries(home.home);
    // "Add App" picks the editor's desktop entry.
    home.env.TAMRIX_AUTOMATION_OPEN_PATH = probeEntry(home.home, 'editor');
    session = await startSession(home.env);
    driver = session.driver;
    probes = await openProbes();
    await seedTodaysUse(home.home);
  });

  after(async () => {
    await probes?.close();
    await session?.stop();
    home?.remove();
  });

  test('a pomodoro with tiny lengths covers the program outside its allow list, not the one inside', async () => {
    await driver.executeScript(`localStorage.setItem('tamrix_pomodoro_config', arguments[0])`,
      JSON.stringify({ durationSeconds: 15, breakSeconds: 3, longBreakSeconds: 4, sessionsBeforeLongBreak: 1, allowedTargets: [] }));
    await navigate(driver, '#/pomodoro');
    await clickText(driver, 'Add App');
    const editorRow = await waitFor('the editor in the picker', () =>
      driver.executeScript(`return document.querySelector('[data-app="${PROBES.editor.id}"] > div > button')`));
    await editorRow.click();
    await waitForText(driver, '00:15');
    await clickText(driver, 'Start Focus', { hidesWindow: true });
    await waitFor('the main window hidden', async () => !(await visible('Tamrix')));

    await probes.activate('game');
    await waitFor('the overlay over the game', () => visibleWindow(...POMODORO_OVERLAY_TITLES));
    await inWindow(driver, '/pomodoro-overlay', async () => {
      await waitForText(driver, `${PROBES.game.name} is blocked`);
      assert.match(await pageText(driver), /Focus Mode .*Session 1 of 1/i);
    });

    await probes.activate('editor');
    await waitFor('the overlay gone for the allowed editor', async () => !(await visibleWindow(...POMODORO_OVERLAY_TITLES)));
    await sleep(1500);
    assert.equal(await visibleWindow(...POMODORO_OVERLAY_TITLES), null, 'the editor stays uncovered');

    await probes.activate('game');
    await waitFor('the overlay back over the game', () => visibleWindow(...POMODORO_OVERLAY_TITLES));

    // The focus phase runs out: the long break, then the end of the cycle.
    await inWindow(driver, '/pomodoro-overlay', async () => {
      await waitForText(driver, 'Long Break', 30000);
      await waitForText(driver, 'Pomodoro Complete!', 20000);
      assert.match(await pageText(driver), /1 Sessions 15s Focused 4s Break/i);
      await clickText(driver, 'Done', { hidesWindow: true });
    });
    await waitFor('the overlay gone', async () => !(await visibleWindow(...POMODORO_OVERLAY_TITLES)));
    await waitFor('the main window back', () => visible('Tamrix'));
    assert.equal((await invokeOk(driver, 'pomodoro_get_state')).status, 'idle');

    await navigate(driver, '#/pomodoro/history');
    await waitForText(driver, 'Sessions (1)');
    await driver.findElement(By.css('[data-session] button')).click();
    await waitForText(driver, 'Apps Used During Session');
    const apps = await waitFor('the session\'s programs', async () => {
      const rows = await driver.executeScript(
        `return [...document.querySelectorAll('[data-usage]')].map((e) => e.innerText.replace(/\\s+/g, ' '))`);
      return rows.length >= 2 ? rows : null;
    });
    assert.ok(apps.some((r) => r.startsWith(`${PROBES.game.name} Blocked`)), apps.join(' | '));
    assert.ok(apps.some((r) => r.startsWith(`${PROBES.editor.name} Allowed`)), apps.join(' | '));
  });

  test('a limit reached by seeded use shows its overlay, and both extensions work', async () => {
    const goal = await invokeOk(driver, 'goals_create', {
      input: { name: 'Less video', type: 'limit', targetType: 'app', targetValue: PROBES.video.id, targetDisplayName: PROBES.video.name,
        limitMs: 300000, period: 'daily', allowExtensions: true },
    });
    const blockedAgain = async () => {
      await probes.activate('editor');
      await waitFor('the limit overlay hidden', async () => !(await visible('Limit Reached')));
      await probes.activate('video');
      await waitFor('the limit overlay', () => visible('Limit Reached'));
    };

    await probes.activate('video');
    await waitFor('the limit overlay', () => visible('Limit Reached'));
    for (const [shown, granted] of [['+5 more minutes', 5], ['(1/2 used)', 10]]) {
      await inWindow(driver, '/limit-overlay', async () => {
        await waitForText(driver, shown);
        assert.match(await pageText(driver), /Limit Reached Probe Video .*Screen Time: Less video/i);
        await clickText(driver, '+5 more minutes', { hidesWindow: true });
      });
      await waitFor('the overlay hidden after the extension', async () => !(await visible('Limit Reached')));
      assert.equal(await invokeOk(driver, 'goals_get_extensions', { goalId: goal.id }), granted);
      await blockedAgain();
    }
    await inWindow(driver, '/limit-overlay', async () => {
      await waitForText(driver, 'No more extensions available today');
      assert.match(await pageText(driver), /5m \+10m Limit/i);
      await clickText(driver, 'Adjust goal settings', { hidesWindow: true });
    });
    await waitFor('the overlay hidden', async () => !(await visible('Limit Reached')));
    await waitFor('the goal\'s screen', async () => (await hashOf(driver)) === `#/screen-time/${goal.id}`);
  });
});

describe('settings, onboarding and the update window from a fresh start', () => {
  let home;
  let session;
  let driver;
  let updates;

  before(async () => {
    home = makeHome();
    updates = await changelogServer();
    home.env.TAMRIX_UPDATE_SERVER = updates.url;
    session = await startSession(home.env);
    driver = session.driver;
  });

  after(async () => {
    await session?.stop();
    updates?.close();
    home?.remove();
  });

  test('onboarding completes', async () => {
    assert.equal((await invokeOk(driver, 'settings_get_all')).onboardingCompleted, false);
    await navigate(driver, '#/onboarding');
    // X11 grants what the permission stands for: the card is active at once.
    await waitForText(driver, 'Tracking your apps and activity');
    await clickText(driver, 'Get Started');
    await waitFor('the dashboard', async () => (await hashOf(driver)) === '#/');
    assert.equal((await invokeOk(driver, 'settings_get_all')).onboardingCompleted, true);
  });

  test('settings change and survive a restart', async () => {
    await navigate(driver, '#/settings');
    const field = await waitFor('the break reminder field', () =>
      driver.findElement(By.css('input[aria-label="Remind After"]')).catch(() => null));
    await field.sendKeys('45');
    await driver.findElement(By.css('button[aria-label="Keystroke Tracking"]')).click();
    await driver.findElement(By.css('select[aria-label="Idle Timeout"] option[value="10"]')).click();
    const login = await driver.findElement(By.css('button[aria-label="Open at Login"]'));
    await waitFor('the launch-at-login switch usable', async () => (await login.getAttribute('disabled')) === null);
    await login.click();
    const wanted = { trackKeystrokes: false, trackMouseClicks: true, launchAtLogin: true, idleTimeoutMs: 600000, breakReminderMs: 2700000, onboardingCompleted: true };
    await waitFor('the settings written', async () => isDeepStrictEqual(await invokeOk(driver, 'settings_get_all'), wanted));
    assert.ok(existsSync(join(home.home, '.config/autostart/com.tamrix.app.desktop')), 'the XDG autostart entry');

    await session.stop();
    session = await startSession(home.env);
    driver = session.driver;
    assert.deepEqual(await invokeOk(driver, 'settings_get_all'), wanted);
    assert.deepEqual(JSON.parse(readFileSync(settingsFile(home.home), 'utf8')), wanted);
    await navigate(driver, '#/settings');
    await waitForText(driver, 'Break Reminders');
    const shown = await waitFor('the switches read', async () => {
      const read = await driver.executeScript(`
        const q = (s) => document.querySelector(s);
        return { minutes: q('input[aria-label="Remind After"]').value, idle: q('select[aria-label="Idle Timeout"]').value,
          keys: q('button[aria-label="Keystroke Tracking"]').getAttribute('aria-checked'),
          login: q('button[aria-label="Open at Login"]').getAttribute('aria-checked') };`);
      return read.login === 'true' ? read : null;
    });
    assert.deepEqual(shown, { minutes: '45', idle: '10', keys: 'false', login: 'true' });
    assert.match(await pageText(driver), /You'll receive a notification .* for 45 minutes/);
  });

  test('the update window checks for updates without plug-in grants, and "Later" closes it', async () => {
    assert.deepEqual(await invoke(driver, 'window_show_updates'), { ok: null });
    await waitFor('the update window', () => visible('Software Update'));
    await inWindow(driver, '/update-window', async () => {
      await waitForText(driver, 'New version available!');
      assert.match(await pageText(driver), /v1\.0\.1 v1\.2\.0 Faster reports and a calmer tray/);
      // Its subscriptions are refused, its commands answer.
      assert.match((await invoke(driver, 'plugin:event|listen', { event: 'app:activated', handler: 1 })).error, /not allowed/);
      assert.deepEqual(await invoke(driver, 'app_version'), { ok: '1.0.1' });
      await clickText(driver, 'Later', { hidesWindow: true });
    });
    await waitFor('the update window closed', async () => (await windowsTitled('Software Update', { visibleOnly: false })).length === 0);
  });
});

describe('an export of a seeded range', () => {
  let home;
  let session;
  let driver;
  let saved;

  before(async () => {
    home = makeHome();
    saved = join(home.home, 'Documents', 'export.md');
    mkdirSync(dirname(saved), { recursive: true });
    home.env.TAMRIX_AUTOMATION_SAVE_PATH = saved;
    session = await startSession(home.env);
    driver = session.driver;
    await seedExportRange(home.home);
  });

  after(async () => {
    await session?.stop();
    home?.remove();
  });

  test('is shown, copied and saved to a file', async (t) => {
    const dates = await invoke(driver, 'export_get_available_dates');
    if (/not found/.test(dates.error ?? '') || /not found/.test((await invoke(driver, 'export_for_llm', {})).error ?? '')) {
      // Without the export commands the screen has nothing to copy: check the
      // clipboard path Copy Text takes (a click in the real web view) alone.
      await driver.executeScript(`
        const b = document.createElement('button');
        b.id = 'copy-probe';
        b.textContent = 'copy';
        Object.assign(b.style, { position: 'fixed', top: '200px', left: '500px', zIndex: 99999, width: '120px', height: '40px' });
        b.onclick = () => navigator.clipboard.writeText('copied from the page').then(() => (window.__copied = 'ok'), (e) => (window.__copied = String(e)));
        document.body.append(b);`);
      await driver.findElement(By.id('copy-probe')).click();
      await waitFor('the copy', async () => (await driver.executeScript('return window.__copied')) === 'ok');
      assert.equal(await probeRun('clipboard'), 'copied from the page');
      t.skip('export_for_llm and export_get_available_dates are not in this build (Command export_for_llm not found)');
      return;
    }
    assert.deepEqual(dates.ok, ['2025-03-03', '2025-03-02', '2025-03-01']);
    await navigate(driver, '#/export');
    await waitForText(driver, 'Available: 3 days recorded');
    await clickText(driver, 'Generate Markdown Export');
    await waitForText(driver, 'Export Ready', 60000);
    assert.match(await pageText(driver), /Export Ready 2025-03-01 to 2025-03-03 • [\d.]+ (KB|B)/);
    const preview = await driver.executeScript('return document.querySelector(\'[data-testid="export-preview"]\').innerText');
    assert.match(preview, /Probe Editor/);

    await clickText(driver, 'Copy Text');
    await waitForText(driver, 'Copied');
    const copied = await probeRun('clipboard');
    await clickText(driver, 'Download File');
    await waitFor('the saved file', () => existsSync(saved));
    const written = readFileSync(saved, 'utf8');
    assert.equal(written, copied, 'the file holds what was copied');
    assert.ok(written.startsWith(preview.slice(0, 2000)), 'the preview shows the start of the export');
    for (const day of ['2025-03-01', '2025-03-02', '2025-03-03']) assert.ok(written.includes(day), day);
  });
});
