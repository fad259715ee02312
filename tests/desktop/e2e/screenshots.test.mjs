// Every screen and overlay of the pomodoro, settings, onboarding, export and
// update screens, drawn by the real program in the light and the dark theme,
// into the desktop artefacts folder. Each shot waits for its screen's own
// content, so none shows a loading or placeholder state.
import assert from 'node:assert/strict';
import { after, before, describe, test } from './bounds.mjs';
import { By } from 'selenium-webdriver';
import {
  clickText,
  inWindow,
  invokeOk,
  makeHome,
  navigate,
  POMODORO_OVERLAY_TITLES,
  screenshotWindow,
  visibleWindow,
  startSession,
  waitFor,
  waitForText,
  windowsTitled,
} from './harness.mjs';
import { changelogServer, openProbes, PROBES, probeEntry, seedExportRange, seedTodaysUse, writeProbeEntries } from './stand-ins.mjs';

const visible = async (title) => (await windowsTitled(title)).length > 0;

for (const theme of ['light', 'dark']) {
  describe(`the screens in the ${theme} theme`, () => {
    let home;
    let session;
    let driver;
    let probes;
    let updates;
    const shot = (name, ...titles) => screenshotWindow(`${name}-${theme}.png`, ...(titles.length ? titles : ['Tamrix']));
    // Every pane that scrolls, to its end.
    const scrollDown = () => driver.executeScript(`for (const e of document.querySelectorAll('*'))
      if (e.scrollHeight > e.clientHeight && getComputedStyle(e).overflowY === 'auto') e.scrollTop = e.scrollHeight;`);
    const showMain = async (hash, text) => {
      await invokeOk(driver, 'window_show');
      await navigate(driver, hash);
      await waitForText(driver, text);
    };

    before(async () => {
      home = makeHome({ GTK_THEME: theme === 'dark' ? 'Adwaita:dark' : 'Adwaita' });
      writeProbeEntries(home.home);
      home.env.TAMRIX_AUTOMATION_OPEN_PATH = probeEntry(home.home, 'editor');
      updates = await changelogServer();
      home.env.TAMRIX_UPDATE_SERVER = updates.url;
      session = await startSession(home.env);
      driver = session.driver;
      probes = await openProbes();
      await seedTodaysUse(home.home);
      await seedExportRange(home.home);
    });

    after(async () => {
      await probes?.close();
      await session?.stop();
      updates?.close();
      home?.remove();
    });

    test('main window screens', async () => {
      assert.equal(await driver.executeScript('return matchMedia("(prefers-color-scheme: dark)").matches'), theme === 'dark');

      await showMain('#/onboarding', 'Tracking your apps and activity');
      await shot('onboarding');
      await scrollDown();
      await shot('onboarding-bottom');

      await showMain('#/pomodoro', 'Ready to Focus');
      await clickText(driver, 'Add App');
      const editor = await waitFor('the editor in the picker', () =>
        driver.executeScript(`return document.querySelector('[data-app="${PROBES.editor.id}"] > div > button')`));
      await editor.click();
      await waitFor('one program allowed', async () =>
        (await driver.executeScript('return document.querySelector(\'[data-testid="allowed-count"]\').innerText')) === '1');
      await shot('pomodoro-setup');
      await clickText(driver, 'Settings');
      await waitForText(driver, 'Timer Configuration');
      await shot('pomodoro-config');
      await clickText(driver, 'Hide Settings');

      await showMain('#/settings', 'Break Reminders');
      await shot('settings');
      await scrollDown();
      await shot('settings-bottom');
      await clickText(driver, 'Clear Data');
      await waitForText(driver, 'This will permanently delete:');
      await shot('settings-clear-data');
      await clickText(driver, 'Cancel');

      await showMain('#/export', 'Export Format');
      await clickText(driver, 'How to use');
      await clickText(driver, 'Generate Markdown Export');
      await waitFor('the export or its failure', async () =>
        driver.executeScript('return !!document.querySelector(\'[data-testid="export-result"], [data-testid="export-failed"]\')'), 60000);
      await shot('export');
      // New dates in the pickers: the card still tells what was generated.
      const card = () =>
        driver.executeScript('return [document.querySelector(\'[data-testid="export-result"] p\')?.innerText, document.querySelector(\'[data-testid="export-preview"]\')?.innerText.slice(0, 200)].join("|")');
      const generated = await card();
      await driver.executeScript('document.querySelector(\'[data-screen="ExportPage"] .relative > button\').click()');
      await waitFor('the start calendar', () => driver.executeScript('return !!document.querySelector(".rdp-custom")'));
      await driver.executeScript(`const days = [...document.querySelectorAll('.rdp-custom .rdp-day_button:not([disabled])')];
        days[days.length - 1].click();`);
      await waitFor('the calendar closed', async () => !(await driver.executeScript('return !!document.querySelector(".rdp-custom")')));
      assert.equal(await card(), generated);
      await shot('export-dates-changed');

      await showMain('#/updates', 'New version available!');
      await shot('updates');
    });

    test('overlay windows and the screens they lead to', async () => {
      const allow = [{ type: 'app', value: PROBES.editor.id, displayName: PROBES.editor.name }];
      const pomodoro = { durationSeconds: 600, breakSeconds: 300, longBreakSeconds: 8, sessionsBeforeLongBreak: 2, allowedTargets: allow };
      const overlay = async (text, name) => {
        await waitFor(`the pomodoro overlay for ${name}`, () => visibleWindow(...POMODORO_OVERLAY_TITLES));
        await inWindow(driver, '/pomodoro-overlay', () => waitForText(driver, text));
        await shot(name, ...POMODORO_OVERLAY_TITLES);
      };
      // A focus event of the stand-in behind, late on a loaded machine, may
      // hide an overlay that no longer blocks before its "Done" is clicked.
      const dismiss = () =>
        waitFor('the pomodoro overlay dismissed', async () => {
          if (!(await visibleWindow(...POMODORO_OVERLAY_TITLES))) return true;
          await inWindow(driver, '/pomodoro-overlay', () => clickText(driver, 'Done', { hidesWindow: true }));
          return waitFor('the pomodoro overlay hidden', async () => !(await visibleWindow(...POMODORO_OVERLAY_TITLES)));
        }, 60000);

      await probes.activate('editor');
      await invokeOk(driver, 'pomodoro_start', { input: pomodoro });
      await showMain('#/pomodoro', 'Focusing');
      await shot('pomodoro-running');

      await probes.activate('game');
      await overlay(`${PROBES.game.name} is blocked`, 'overlay-focus');
      await invokeOk(driver, 'pomodoro_skip_focus');
      await overlay('Breathe. Relax your eyes.', 'overlay-short-break');
      await invokeOk(driver, 'pomodoro_skip_break');
      // No focus change comes (the overlay kept the focus): the name is still there.
      await overlay(`${PROBES.game.name} is blocked`, 'overlay-focus-after-break');
      await invokeOk(driver, 'pomodoro_skip_focus');
      await overlay('Disconnect completely', 'overlay-long-break');
      await overlay('Pomodoro Complete!', 'overlay-complete');
      await dismiss();

      await invokeOk(driver, 'pomodoro_start', { input: pomodoro });
      // The game is seen as a switch only once the program has seen the editor in front.
      await probes.activate('editor');
      await waitFor('the editor in front', async () => (await invokeOk(driver, 'tracker_get_current_app'))?.bundleId === PROBES.editor.id);
      await probes.activate('game');
      await overlay(`${PROBES.game.name} is blocked`, 'overlay-focus-again');
      await invokeOk(driver, 'pomodoro_stop');
      await overlay('Great effort today.', 'overlay-session-ended');
      await dismiss();

      await invokeOk(driver, 'goals_create', {
        input: { name: 'Less video', type: 'limit', targetType: 'app', targetValue: PROBES.video.id, targetDisplayName: PROBES.video.name,
          limitMs: 900000, period: 'daily', allowExtensions: true, timeWindowStart: 0, timeWindowEnd: 86399 },
      });
      await probes.activate('video');
      await waitFor('the limit overlay', () => visible('Limit Reached'));
      await inWindow(driver, '/limit-overlay', () => waitForText(driver, '+5 more minutes'));
      await shot('overlay-limit', 'Limit Reached');
      await probes.activate('editor');
      await waitFor('the limit overlay hidden', async () => !(await visible('Limit Reached')));

      await invokeOk(driver, 'window_show_updates');
      await waitFor('the update window', () => visible('Software Update'));
      await inWindow(driver, '/update-window', () => waitForText(driver, 'New version available!'));
      await shot('update-window', 'Software Update');
      await inWindow(driver, '/update-window', () => clickText(driver, 'Later', { hidesWindow: true }));

      await showMain('#/pomodoro/history', 'Sessions (2)');
      await driver.findElement(By.css('[data-session] button')).click();
      await waitForText(driver, 'Apps Used During Session');
      await waitForText(driver, `${PROBES.game.name} Blocked`);
      await shot('pomodoro-history');
    });
  });
}
