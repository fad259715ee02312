// The scripts the desktop shell injects into its views, run as shipped over a
// fake WebKit channel.
import { describe, expect, it, vi } from 'vitest';
import bridgeScript from '../../../src/shell/gtk/scripts/bridge.js?raw';
import pageSource from '../../../src/shell/gtk/scripts/page.js?raw';
import type { TamrixShell } from './shell';

const bridgeSource = bridgeScript.replace('@CALL_KEY@', 'K3y');

type Post = (message: string) => Promise<string>;
type FakeWindow = {
  webkit: { messageHandlers: { tamrix: { postMessage: Post }; tamrixReplyPiece?: { postMessage: Post } } };
  __tamrixShell?: TamrixShell;
  __tamrixShellDeliver?: (event: string, ids: string, payload: string) => void;
};

/** Installs the bridge on a window of its own; `answer` plays the shell's side of each call. */
function install(answer: (call: { command: string; args: Record<string, unknown> }) => unknown, piece?: Post) {
  const sent: string[] = [];
  const fake: FakeWindow = {
    webkit: {
      messageHandlers: {
        tamrix: {
          postMessage: async (message: string) => {
            sent.push(message);
            const reply = answer(JSON.parse(message.slice('K3y'.length)));
            return typeof reply === 'string' && reply.startsWith('#') ? reply : JSON.stringify(reply);
          },
        },
        ...(piece ? { tamrixReplyPiece: { postMessage: piece } } : {}),
      },
    },
  };
  new Function('window', bridgeSource)(fake);
  return { shell: fake.__tamrixShell!, deliver: fake.__tamrixShellDeliver!, sent };
}

const utf8Length = (text: string) => new TextEncoder().encode(text).length;

describe('the injected bridge', () => {
  it('sends each call as the key and its JSON text, and answers the parsed reply or the error text', async () => {
    const { shell, sent } = install(({ command }) => {
      if (command === 'fails') throw new Error('Command fails not found');
      return { ok: [1, 'ü'] };
    });
    await expect(shell.invoke('tracker_get_stats')).resolves.toEqual({ ok: [1, 'ü'] });
    expect(sent[0]).toBe('K3y{"command":"tracker_get_stats","args":{}}');
    await expect(shell.invoke('fails', { a: 1 })).rejects.toBe('Command fails not found');
    // A value JSON cannot carry rejects before anything is sent.
    await expect(shell.invoke('x', { n: BigInt(1) })).rejects.toMatch(/BigInt/);
    expect(sent).toHaveLength(2);
  });

  it('delivers events to their listeners until each lets go, once', async () => {
    let refuse = false;
    const { shell, deliver, sent } = install(({ command }) => {
      if (refuse && command === 'plugin:event|listen') throw 'not allowed';
      return null;
    });
    const seen: unknown[] = [];
    const unlisten = await shell.listen('limit:blocked', (record) => seen.push(record));
    deliver('limit:blocked', '[1, 99]', '{"appName":"Chat"}');
    expect(seen).toEqual([{ event: 'limit:blocked', id: 1, payload: { appName: 'Chat' } }]);
    unlisten();
    unlisten();
    deliver('limit:blocked', '[1]', 'null');
    expect(seen).toHaveLength(1);
    expect(sent.filter((m) => m.includes('plugin:event|unlisten'))).toEqual([
      'K3y{"command":"plugin:event|unlisten","args":{"event":"limit:blocked","eventId":1}}',
    ]);
    // A refused registration keeps no handler behind.
    refuse = true;
    const late = vi.fn();
    await expect(shell.listen('x', late)).rejects.toBe('not allowed');
    deliver('x', '[2]', 'null');
    expect(late).not.toHaveBeenCalled();
    await expect(shell.listen('x', 'no' as never)).rejects.toBe('listen needs a handler function');
  });

  it('rebuilds a large reply from its pieces by the plan, across a character split between pieces', async () => {
    const text = '{"name":"Zoë ☕","list":[1,2,3],"__proto__":{"x":1}}';
    const cutAt = text.indexOf('ë') + 1;
    const pieces = [text.slice(0, cutAt), text.slice(cutAt)];
    const at = (s: string, from = 0) => utf8Length(text.slice(0, text.indexOf(s, from)));
    const size = utf8Length(text);
    // A run of members; a member whose value is a list of one run of elements; a member whose value is one slice.
    const plan = [
      2,
      [
        [4, 1, at(',"list"')],
        [5, at('"list"'), at(':['), [1, [[3, at('[1') + 1, at(']')]]]],
        [5, at('"__proto__"'), at(':{'), [0, at('{"x"'), size - 1]],
      ],
    ];
    const asked: string[] = [];
    const { shell } = install(
      () => `#T7 ${size} ${pieces.length} ${JSON.stringify(plan)}`,
      async (message) => {
        asked.push(message);
        return pieces[Number(message.split(' ')[1])];
      },
    );
    const value = (await shell.invoke('export_data')) as Record<string, unknown>;
    expect(asked.sort()).toEqual(['T7 0', 'T7 1']);
    expect(value).toEqual(JSON.parse(text));
    expect(Object.keys(value)).toEqual(['name', 'list', '__proto__']);
    expect(Object.getPrototypeOf(value)).toBe(Object.prototype);
    // Pieces that do not add up to the size named are refused, not half read.
    const short = install(() => `#T8 ${size + 1} 1 [0,0,${size}]`, async () => text);
    await expect(short.shell.invoke('export_data')).rejects.toMatch(/could not be read/);
  });

  it('addresses local files on the asset protocol, each path part encoded', () => {
    const { shell } = install(() => null);
    expect(shell.convertFileSrc('/home/a b/#1.png')).toBe('tamrix-asset://localhost/home/a%20b/%231.png');
    expect(shell.convertFileSrc('icons/x.png')).toBe('tamrix-asset://localhost/icons/x.png');
  });
});

describe('the injected page script', () => {
  function page() {
    const invoke = vi.fn((_command: string, _args?: unknown) => Promise.resolve(null));
    const doc = document.implementation.createHTMLDocument('page');
    doc.body.innerHTML = `<div data-tamrix-drag-region id="drag"></div><a id="out" href="https://example.org/" target="_blank">o</a>
      <a id="js" href="javascript:void(0)" target="_blank">j</a><a id="in" href="https://example.org/">i</a>`;
    new Function('window', 'document', pageSource)({ __tamrixShell: { invoke } }, doc);
    const press = (id: string, type: string, init: MouseEventInit = {}) => {
      const event = new MouseEvent(type, { bubbles: true, cancelable: true, button: 0, ...init });
      doc.getElementById(id)!.dispatchEvent(event);
      return event.defaultPrevented;
    };
    return { invoke, press };
  }

  it('moves or maximizes the window from a marked element', () => {
    const { invoke, press } = page();
    expect(press('drag', 'mousedown', { detail: 1 })).toBe(true);
    press('drag', 'mousedown', { detail: 2 });
    press('drag', 'mousedown', { button: 2 });
    expect(invoke.mock.calls.map((c) => c[0])).toEqual([
      'plugin:window|start_dragging',
      'plugin:window|internal_toggle_maximize',
    ]);
  });

  it('opens only web, mail and phone links meant for a new window in the system browser', () => {
    const { invoke, press } = page();
    expect(press('out', 'click')).toBe(true);
    expect(press('js', 'click')).toBe(false);
    expect(press('in', 'click')).toBe(false);
    expect(invoke.mock.calls).toEqual([['plugin:shell|open', { path: 'https://example.org/' }]]);
  });
});
