// Desktops made of Debian's own parts for the tests that need a real one: an
// X display of a chosen size, a window manager on it, a session bus of its
// own (where a real panel must not meet the fake tray host) and xfce4-panel
// with its tray. Each part ends with stop().
import { execFile, spawn } from 'node:child_process';
import { chmodSync, chownSync, copyFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { namedWait } from './bounds.mjs';
import { dataDir, processAlive, sleep, waitFor, writeFile } from './harness.mjs';

const run = promisify(execFile);

async function descendants(pid) {
  const { stdout } = await run('pgrep', ['-P', String(pid)]).catch(() => ({ stdout: '' }));
  const children = stdout.split('\n').filter(Boolean).map(Number);
  return [...(await Promise.all(children.map(descendants))).flat(), ...children];
}

/** A program of the desktop; its output is kept for a failing test's message. */
export function part(command, args, env, { input = false } = {}) {
  const child = spawn(command, args, { env, stdio: [input ? 'pipe' : 'ignore', 'pipe', 'pipe'] });
  const output = { text: '' };
  child.stdout.on('data', (d) => (output.text += d));
  child.stderr.on('data', (d) => (output.text += d));
  const ended = new Promise((r) => child.on('exit', (code, signal) => r({ code, signal })));
  const exited = namedWait(`${command} to end`, ended);
  return {
    child,
    output,
    exited,
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      // A launcher (setpriv, dbus-run-session) may leave its program behind.
      for (const pid of await descendants(child.pid)) {
        try {
          process.kill(pid, 'SIGTERM');
        } catch {}
      }
      child.kill('SIGTERM');
      const late = setTimeout(() => processAlive(child.pid) && child.kill('SIGKILL'), 5000);
      await exited;
      clearTimeout(late);
    },
  };
}

/** Xvfb on a free display number; `env` is the caller's environment pointed at it. */
export async function display(width, height, env = process.env) {
  for (let n = 40 + (process.pid % 200); n < 1000; ++n) {
    if (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) continue;
    const server = part('Xvfb', [`:${n}`, '-noreset', '-nolisten', 'tcp', '-screen', '0', `${width}x${height}x24`], env);
    const shown = { ...env, DISPLAY: `:${n}` };
    delete shown.WAYLAND_DISPLAY;
    try {
      await waitFor(`Xvfb on :${n}`, async () => {
        if (server.child.exitCode !== null) throw new Error(server.output.text);
        await run('xdpyinfo', [], { env: shown });
        return true;
      }, 15000);
    } catch (error) {
      await server.stop();
      if (/already active|Server is already/.test(server.output.text)) continue;
      throw error;
    }
    return { env: shown, name: `:${n}`, server, stop: () => server.stop() };
  }
  throw new Error('no free X display number');
}

/** The name of the window manager on the display, once it has taken over. */
export async function windowManagerName(env) {
  const { stdout } = await run('xprop', ['-root', '-notype', '_NET_SUPPORTING_WM_CHECK'], { env });
  const id = /window id # (0x[0-9a-f]+)/.exec(stdout)?.[1];
  if (!id) return null;
  const named = await run('xprop', ['-id', id, '-notype', '_NET_WM_NAME'], { env });
  return /"(.*)"/.exec(named.stdout)?.[1] ?? null;
}

/** xfwm4 (no compositor) or openbox managing the display. */
export async function windowManager(env, name) {
  const args = name === 'xfwm4' ? ['--compositor=off'] : [];
  const wm = part(name, args, env);
  await waitFor(`${name} managing the display`, async () => {
    if (wm.child.exitCode !== null) throw new Error(`${name} ended: ${wm.output.text}`);
    return (await windowManagerName(env)) !== null;
  });
  return wm;
}

/** A session bus of its own: its address in `env`. */
export async function sessionBus(env) {
  const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { env, stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    let text = '';
    daemon.stdout.on('data', (d) => {
      text += d;
      if (text.includes('\n')) resolve(text.split('\n')[0]);
    });
    daemon.on('exit', () => reject(new Error('dbus-daemon ended')));
  });
  const exited = new Promise((r) => daemon.on('exit', r));
  return {
    env: { ...env, DBUS_SESSION_BUS_ADDRESS: address },
    async stop() {
      daemon.kill('SIGTERM');
      await exited;
    },
  };
}

const panelConfig = (dark) => `<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-panel" version="1.0">
  <property name="configver" type="int" value="2"/>
  <property name="panels" type="array">
    <value type="int" value="1"/>
    <property name="dark-mode" type="bool" value="${dark}"/>
    <property name="panel-1" type="empty">
      <property name="position" type="string" value="p=6;x=0;y=0"/>
      <property name="length" type="uint" value="100"/>
      <property name="position-locked" type="bool" value="true"/>
      <property name="size" type="uint" value="32"/>
      <property name="plugin-ids" type="array">
        <value type="int" value="1"/>
      </property>
    </property>
  </property>
  <property name="plugins" type="empty">
    <property name="plugin-1" type="string" value="systray"/>
  </property>
</channel>
`;

/**
 * xfce4-panel along the top of the display, holding only its tray (a
 * StatusNotifier host), in the light or the dark Adwaita theme, on a session
 * bus of its own: `env` is the caller's pointed at that bus.
 */
export async function panel(displayEnv, { dark }) {
  const config = mkdtempSync(join(tmpdir(), 'tamrix-panel-'));
  writeFile(join(config, 'xfce4/xfconf/xfce-perchannel-xml/xfce4-panel.xml'), panelConfig(dark));
  // The settings daemon the panel asks is started by the bus, in the bus's
  // environment: the bus must already point at the panel's settings.
  const bus = await sessionBus({ ...displayEnv, XDG_CONFIG_HOME: config });
  const env = bus.env;
  const panelEnv = { ...env, GTK_THEME: dark ? 'Adwaita:dark' : 'Adwaita' };
  const running = part('xfce4-panel', ['--disable-wm-check'], panelEnv);
  const xid = await waitFor('the panel on screen', async () => {
    if (running.child.exitCode !== null) throw new Error(`xfce4-panel ended: ${running.output.text}`);
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--class', 'xfce4-panel'], { env }).catch(() => ({ stdout: '' }));
    return stdout.split('\n').filter(Boolean)[0] ?? null;
  });
  return {
    xid,
    env: { ...displayEnv, DBUS_SESSION_BUS_ADDRESS: env.DBUS_SESSION_BUS_ADDRESS },
    output: running.output,
    async stop() {
      await running.stop();
      // Its settings daemon ends with the bus, and may go on saving into the
      // folder for a while: what it leaves in the temporary folder is no
      // failure of the test.
      await bus.stop();
      const remove = () => rmSync(config, { recursive: true, force: true, maxRetries: 20, retryDelay: 100 });
      try {
        remove();
      } catch {
        setTimeout(() => {
          try {
            remove();
          } catch {}
        }, 10000).unref();
      }
    },
  };
}

/**
 * tint2 along the top of the display holding only its tray, which embeds
 * icons by the older protocol and draws them as given, on a black or a
 * white panel.
 */
export async function tint2Panel(displayEnv, { dark }) {
  const config = mkdtempSync(join(tmpdir(), 'tamrix-tint2-'));
  const file = join(config, 'tint2rc');
  writeFile(file, `rounded = 0
border_width = 0
background_color = ${dark ? '#000000' : '#ffffff'} 100
border_color = #000000 0
panel_items = S
panel_size = 100% 32
panel_position = top center horizontal
panel_background_id = 1
systray_padding = 4 4 4
systray_background_id = 0
systray_icon_size = 22
`);
  const running = part('tint2', ['-c', file], displayEnv);
  const xid = await waitFor('tint2 on screen', async () => {
    if (running.child.exitCode !== null) throw new Error(`tint2 ended: ${running.output.text}`);
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--class', 'tint2'], { env: displayEnv }).catch(() => ({ stdout: '' }));
    return stdout.split('\n').filter(Boolean)[0] ?? null;
  });
  return {
    xid,
    output: running.output,
    async stop() {
      await running.stop();
      rmSync(config, { recursive: true, force: true });
    },
  };
}

/** The first visible window titled exactly `title` on the display, or null. */
export async function windowOn(env, title) {
  try {
    const { stdout } = await run('xdotool', ['search', '--onlyvisible', '--name', `^${title}$`], { env });
    return stdout.split('\n').filter(Boolean)[0] ?? null;
  } catch {
    return null;
  }
}

/** x, y, width, height of a window's inside on the screen, as the window manager placed it. */
export async function placed(env, xid) {
  const { stdout } = await run('xwininfo', ['-id', xid], { env });
  const field = (name) => Number(new RegExp(`${name}:\\s+(-?\\d+)`).exec(stdout)?.[1]);
  return { x: field('Absolute upper-left X'), y: field('Absolute upper-left Y'), width: field('Width'), height: field('Height') };
}

export async function xdotool(env, ...args) {
  const { stdout } = await run('xdotool', args, { env });
  return stdout;
}

/** The desktop probe (tests/desktop/desktop_probe.cpp) on the display of `env`. */
export async function probeOn(env, ...args) {
  const { stdout } = await run(process.env.TAMRIX_DESKTOP_PROBE, args, { env });
  return stdout;
}

/** The window's size hints as xprop words them ("program specified minimum size: 900 by 500"). */
export async function sizeHints(env, xid) {
  const { stdout } = await run('xprop', ['-id', xid, 'WM_NORMAL_HINTS'], { env });
  return stdout;
}

/** The program's data folder in `home` with `settings`, owned by the home's owner; its database's path. */
export function prepareHome(home, settings) {
  const folder = dataDir(home);
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, 'settings.json'), JSON.stringify(settings));
  const { uid, gid } = statSync(home);
  for (let path = folder; path.startsWith(home) && path !== home; path = join(path, '..')) chownSync(path, uid, gid);
  chownSync(join(folder, 'settings.json'), uid, gid);
  return join(folder, 'activity.db');
}

/** The rows `sql` answers on the database `db`, waiting out the program's locks. */
export async function rows(db, sql) {
  const { stdout } = await run('sqlite3', ['-json', '-cmd', '.timeout 5000', db, sql]);
  return stdout.trim() ? JSON.parse(stdout) : [];
}

const TEST_USER = 'tamrix-wl';

/**
 * The unprivileged user a compositor runs as when the tests run as root
 * (sway and KWin refuse root, or root's bus): made for the test where
 * absent. `as(command, args)` is how to start a program as that user.
 */
async function sessionUser() {
  const root = process.getuid() === 0;
  let created = false;
  if (root && !(await run('id', ['-u', TEST_USER]).then(() => true, () => false))) {
    await run('useradd', ['--system', '--no-create-home', '--shell', '/usr/sbin/nologin', TEST_USER]);
    created = true;
  }
  const uid = root ? Number((await run('id', ['-u', TEST_USER])).stdout) : process.getuid();
  const gid = root ? Number((await run('id', ['-g', TEST_USER])).stdout) : process.getgid();
  return {
    root,
    uid,
    gid,
    as: (command, args) =>
      root ? ['setpriv', ['--reuid', String(uid), '--regid', String(gid), '--clear-groups', '--', command, ...args]] : [command, args],
    async remove() {
      if (created) await run('userdel', [TEST_USER]).catch(() => {});
    },
  };
}

/**
 * A headless sway (with or without XWayland) run as an unprivileged user of
 * the test's own (sway refuses root): `run(command, args, env)` starts a
 * program as that user inside the session, whose `env` names the session's
 * Wayland socket and, with XWayland, its X display.
 */
export async function swaySession({ xwayland }) {
  const user = await sessionUser();
  const { root, uid, gid } = user;
  const runtime = mkdtempSync(join(tmpdir(), 'tamrix-sway-'));
  const home = join(runtime, 'home');
  mkdirSync(home);
  // sway sets DISPLAY for what it starts once XWayland listens.
  writeFile(join(runtime, 'config'), `xwayland ${xwayland ? 'enable' : 'disable'}\nexec sh -c 'echo "$DISPLAY" > ${runtime}/display'\n`);
  if (root) await run('chown', ['-R', `${uid}:${gid}`, runtime]);
  const base = { PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: runtime };
  const asUser = (command, args, env) => part(...user.as(command, args), env);
  const sway = asUser('sway', ['-c', join(runtime, 'config')],
    { ...base, WLR_BACKENDS: 'headless', WLR_LIBINPUT_NO_DEVICES: '1', WLR_RENDERER: 'pixman' });
  await waitFor('sway running', () => {
    if (sway.child.exitCode !== null) throw new Error(`sway ended: ${sway.output.text}`);
    return existsSync(join(runtime, 'wayland-1')) && existsSync(join(runtime, 'display'));
  });
  const displayName = readFileSync(join(runtime, 'display'), 'utf8').trim();
  // What sway gives the programs it starts: its IPC socket, for swaymsg too.
  const ipc = readdirSync(runtime).find((name) => /^sway-ipc\..*\.sock$/.test(name));
  const env = {
    ...base,
    WAYLAND_DISPLAY: 'wayland-1',
    ...(displayName ? { DISPLAY: displayName } : {}),
    ...(ipc ? { SWAYSOCK: join(runtime, ipc) } : {}),
  };
  return {
    env,
    home,
    compositor: sway,
    run: (command, args, extra = {}) => asUser(command, args, { ...env, ...extra }),
    async stop() {
      await sway.stop();
      rmSync(runtime, { recursive: true, force: true });
      await user.remove();
    },
  };
}

/**
 * A headless KWin with XWayland, as an unprivileged user, in a mount and
 * network namespace of its own: its XWayland's display number, taken from
 * a private /tmp/.X11-unix, meets no other session's. KWin runs from a copy
 * of its binary, still named kwin_wayland, without the file capability
 * that an unprivileged start is refused for. `run(command, args, env)`
 * starts a program inside the session as that user; `script(text)` runs a
 * KWin script there. Programs whose executable is in `trusted` may use
 * KWin's restricted interfaces (its fake input, for typing).
 */
export async function kwinSession({ trusted = [] } = {}) {
  const user = await sessionUser();
  const runtime = mkdtempSync(join(tmpdir(), 'tamrix-kwin-'));
  const home = join(runtime, 'home');
  mkdirSync(join(runtime, 'bin'));
  copyFileSync('/usr/bin/kwin_wayland', join(runtime, 'bin/kwin_wayland'));
  // KWin lets a client use a restricted interface when a desktop entry for
  // its executable asks for it.
  trusted.forEach((path, i) =>
    writeFile(join(home, `.local/share/applications/tamrix-test-${i}.desktop`),
      `[Desktop Entry]\nType=Application\nName=Test ${i}\nNoDisplay=true\nExec=${path}\nX-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n`));
  chmodSync(runtime, 0o700);
  if (user.root) await run('chown', ['-R', `${user.uid}:${user.gid}`, runtime]);
  const base = { PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: runtime };
  // What KWin starts once XWayland listens says where the session is.
  const told = `echo "$DISPLAY" > ${runtime}/display.new; echo "$DBUS_SESSION_BUS_ADDRESS" >> ${runtime}/display.new; mv ${runtime}/display.new ${runtime}/display`;
  const [command, args] = user.as('dbus-run-session', ['--', join(runtime, 'bin/kwin_wayland'), '--virtual', '--xwayland',
    '--socket', 'wayland-kde', '--width', '1280', '--height', '800', `sh -c '${told}'`]);
  const inside = `mount -t tmpfs tmpfs /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix && ip link set lo up; exec "$@"`;
  const kwin = part('unshare', [...(user.root ? [] : ['-r']), '-m', '-n', '--propagation', 'private', 'sh', '-c', inside, 'sh', command, ...args], base);
  try {
    await waitFor('KWin running with XWayland', () => {
      if (kwin.child.exitCode !== null) throw new Error(`kwin_wayland ended: ${kwin.output.text}`);
      return existsSync(join(runtime, 'display'));
    }, 60000);
  } catch (error) {
    await kwin.stop();
    rmSync(runtime, { recursive: true, force: true });
    throw error;
  }
  const [displayName, bus] = readFileSync(join(runtime, 'display'), 'utf8').trim().split('\n');
  const env = { ...base, WAYLAND_DISPLAY: 'wayland-kde', DISPLAY: displayName, DBUS_SESSION_BUS_ADDRESS: bus };
  const enter = ['-t', String(kwin.child.pid), ...(user.root ? [] : ['-U', '--preserve-credentials']), '-m', '-n'];
  const runInside = (cmd, cmdArgs, extra = {}) => part('nsenter', [...enter, ...user.as(cmd, cmdArgs).flat()], { ...env, ...extra });
  const finish = async (cmd, cmdArgs) => {
    const child = runInside(cmd, cmdArgs);
    const { code } = await child.exited;
    if (code !== 0) throw new Error(`${cmd} ${cmdArgs.join(' ')}: exit ${code}: ${child.output.text}`);
    return child.output.text;
  };
  const scripting = (method, ...values) =>
    finish('gdbus', ['call', '--session', '-d', 'org.kde.KWin', '-o', '/Scripting', '-m', `org.kde.kwin.Scripting.${method}`, ...values]);
  let scripts = 0;
  return {
    env,
    home,
    compositor: kwin,
    run: runInside,
    finish,
    scripting,
    /** Runs `text` as a KWin script to its end; what it print()s lands in the compositor's output. */
    async script(text) {
      const name = `tamrix-test-${++scripts}`;
      const file = join(runtime, `${name}.js`);
      writeFileSync(file, text);
      if (user.root) chownSync(file, user.uid, user.gid);
      await scripting('loadScript', file, name);
      await scripting('start');
      return () => scripting('unloadScript', name);
    },
    async stop() {
      await kwin.stop();
      rmSync(runtime, { recursive: true, force: true });
      await user.remove();
    },
  };
}

const GNOME_USER = 'tamrix-gn';
export const EXTENSION_UUID = 'tamrix@tamrix.app';

/** GNOME Shell's major version, or a reason it cannot run here. */
export async function gnomeShellVersion() {
  return run('gnome-shell', ['--version']).then(
    ({ stdout }) => Number(/GNOME Shell (\d+)/.exec(stdout)?.[1]),
    () => 'gnome-shell is not installed (scripts/install-deps.sh installs it with mutter and gnome-text-editor)',
  );
}

/**
 * A headless GNOME Shell on Wayland with XWayland, run as an unprivileged
 * user of the test's own, in a mount namespace of its own: a private
 * /tmp/.X11-unix (its XWayland takes a free display number, which must not
 * meet another session's), no systemd to be seen, and a system bus and a
 * session bus of its own. The program's extension (the build's copy for
 * `form`) and a test helper that opens the shell's Eval are in place and
 * switched on before the shell starts. `run(command, args, env)` starts a
 * program as that user inside the session; `evaluate(js)` answers what the
 * shell's JavaScript gave.
 */
export async function gnomeSession({ form, buildDir }) {
  if (!(await run('id', ['-u', GNOME_USER]).then(() => true, () => false)))
    await run('useradd', ['--system', '--no-create-home', '--shell', '/usr/sbin/nologin', GNOME_USER]);
  const uid = Number((await run('id', ['-u', GNOME_USER])).stdout);
  const gid = Number((await run('id', ['-g', GNOME_USER])).stdout);
  const runtime = mkdtempSync(join(tmpdir(), 'tamrix-gnome-'));
  const home = join(runtime, 'home');
  const extensions = join(home, '.local/share/gnome-shell/extensions');
  mkdirSync(join(extensions, EXTENSION_UUID), { recursive: true });
  for (const file of ['extension.js', 'metadata.json'])
    writeFileSync(join(extensions, EXTENSION_UUID, file), readFileSync(join(buildDir, 'gnome-shell', String(form), EXTENSION_UUID, file)));
  const helper = join(extensions, 'eval@tamrix.test');
  mkdirSync(helper);
  writeFileSync(join(helper, 'metadata.json'), JSON.stringify({ uuid: 'eval@tamrix.test', name: 'Eval for tests', description: 'Opens the shell\'s Eval to the tests',
    'shell-version': form === 43 ? ['43', '44'] : ['45', '46', '47', '48', '49'] }));
  // The shell answers Eval only in its unsafe mode.
  writeFileSync(join(helper, 'extension.js'), form === 43
    ? 'function init() { return { enable() { global.context.unsafe_mode = true; }, disable() {} }; }\n'
    : "import { Extension } from 'resource:///org/gnome/shell/extensions/extension.js';\n" +
      'export default class extends Extension { enable() { global.context.unsafe_mode = true; } disable() {} }\n');
  await run('chown', ['-R', `${uid}:${gid}`, runtime]);
  await run('chmod', ['700', runtime]);

  const holder = part('unshare', ['-m', '--propagation', 'private', 'sh', '-c',
    'mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix && { [ ! -d /run/systemd ] || mount -t tmpfs tmpfs /run/systemd; } && echo ready && exec sleep 100000'], process.env);
  await waitFor('the private mounts', () => {
    if (holder.child.exitCode !== null) throw new Error(`unshare ended: ${holder.output.text}`);
    return holder.output.text.includes('ready');
  });
  const base = {
    PATH: process.env.PATH, HOME: home, XDG_RUNTIME_DIR: runtime, LANG: 'C.UTF-8',
    DBUS_SESSION_BUS_ADDRESS: `unix:path=${runtime}/bus`, DBUS_SYSTEM_BUS_ADDRESS: `unix:path=${runtime}/system_bus`,
    XDG_CURRENT_DESKTOP: 'GNOME', XDG_SESSION_TYPE: 'wayland',
  };
  const asUser = (command, args, env, options) => part('nsenter', ['-t', String(holder.child.pid), '-m', '--',
    'setpriv', '--reuid', String(uid), '--regid', String(gid), '--clear-groups', '--', command, ...args], env, options);
  const buses = ['bus', 'system_bus'].map((name) =>
    asUser('dbus-daemon', ['--session', '--nofork', `--address=unix:path=${runtime}/${name}`], base));
  await waitFor('the buses', () => existsSync(join(runtime, 'bus')) && existsSync(join(runtime, 'system_bus')));
  const inSession = async (command, args, extra = {}) => {
    const child = asUser(command, args, { ...base, ...extra });
    const { code } = await child.exited;
    if (code !== 0) throw new Error(`${command} ${args.join(' ')}: exit ${code}: ${child.output.text}`);
    return child.output.text;
  };
  await inSession('gsettings', ['set', 'org.gnome.shell', 'enabled-extensions', `['${EXTENSION_UUID}', 'eval@tamrix.test']`]);
  const shell = asUser('gnome-shell', ['--headless', '--wayland', '--virtual-monitor', '1280x800'], base);
  const evaluate = async (js) => {
    const out = await inSession('gdbus', ['call', '--session', '--dest', 'org.gnome.Shell', '--object-path', '/org/gnome/Shell',
      '--method', 'org.gnome.Shell.Eval', js]);
    const m = /^\((true|false), (['"])(.*)\2\)\s*$/s.exec(out);
    if (!m || m[1] !== 'true') throw new Error(`Eval ${js}: ${out}`);
    return m[3] === '' ? undefined : JSON.parse(m[3].replace(/\\(['"\\])/g, '$1'));
  };
  const displayName = await waitFor('GNOME Shell running with its Eval open', async () => {
    if (shell.child.exitCode !== null) throw new Error(`gnome-shell ended: ${shell.output.text}`);
    const name = /Using public X11 display (:\d+)/.exec(shell.output.text)?.[1];
    if (!name) return null;
    return (await evaluate('global.display.get_n_monitors()').catch(() => null)) === 1 ? name : null;
  }, 60000, 250);
  // The shell opens its overview at the end of its startup animation, which
  // it holds back until it is idle, often after Eval already answers; hidden
  // before that, the overview would come up later and take every key.
  await waitFor('GNOME Shell started', () => shell.output.text.includes('GNOME Shell started at'), 60000);
  await waitFor('the overview hidden', () => evaluate('(() => { const o = imports.ui.main.overview; o.hide(); return !o.visible; })()'), 10000, 100);
  const auth = readdirSync(runtime).find((name) => name.startsWith('.mutter-Xwaylandauth'));
  const env = { ...base, WAYLAND_DISPLAY: 'wayland-0', DISPLAY: displayName, ...(auth ? { XAUTHORITY: join(runtime, auth) } : {}) };
  const keybindings = asUser('/usr/libexec/gsd-media-keys', [], env);
  return {
    env,
    home,
    compositor: shell,
    evaluate,
    inSession: (command, args, extra = {}) => inSession(command, args, { ...env, ...extra }),
    run: (command, args, extra = {}, options = {}) => asUser(command, args, { ...env, ...extra }, options),
    async stop() {
      await keybindings.stop();
      await shell.stop();
      for (const bus of buses) await bus.stop();
      await holder.stop();
      rmSync(runtime, { recursive: true, force: true });
    },
  };
}
