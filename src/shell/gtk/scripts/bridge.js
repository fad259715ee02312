// @ts-check
// Injected by the shell into the top page of each of its views at document
// start: window.__tamrixShell with invoke, listen and convertFileSrc. Events
// arrive through __tamrixShellDeliver with the payload as JSON text, never as
// script source. The shell writes the view's key into `key` before injection.
(() => {
  'use strict';
  if (window.__tamrixShell) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.tamrix;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  // Every frame of the view reaches the channel; only this script, in the
  // top page, knows the view's key that the shell asks each call to carry.
  const key = '@CALL_KEY@';
  // Taken now, before any page script could replace them.
  const parse = JSON.parse.bind(JSON);
  const stringify = JSON.stringify.bind(JSON);
  /** @type {Map<number, (record: { event: string; id: number; payload: unknown }) => void>} */
  const handlers = new Map();
  let nextId = 1;
  const pieces = window.webkit?.messageHandlers?.tamrixReplyPiece;
  /** @type {(message: string) => Promise<string>} */
  const askPiece = pieces ? pieces.postMessage.bind(pieces) : () => Promise.reject('no piece channel');
  const encoder = new TextEncoder();
  const encode = encoder.encode.bind(encoder);
  const decoder = new TextDecoder();
  const decode = decoder.decode.bind(decoder);
  const now = performance.now.bind(performance);
  const defineMember = Object.defineProperty;
  const keysOf = Object.keys;
  /** @param {unknown} error */
  const text = (error) => (error instanceof Error ? error.message : error);
  // A turn of the event loop, without the clamp that nested timers get.
  const turns = new MessageChannel();
  /** @type {Array<(value?: unknown) => void>} */
  const waiting = [];
  turns.port1.onmessage = () => waiting.shift()?.();
  const nextTurn = () => new Promise((resolve) => { waiting.push(resolve); turns.port2.postMessage(0); });
  // A reply of more than 2 MiB is named by "#<token> <bytes> <pieces>
  // <plan>" and asked for piece by piece on a channel of its own. Handing it
  // over whole in the message would hold every other reply to this page
  // behind it; parsing it whole would hold this thread for seconds. The plan
  // cuts it into slices of whole elements and members; each is parsed in its
  // own turn. A smaller one comes whole and is parsed at once.
  //
  // Two pieces are on their way at once, so one crosses while the next is
  // cut. One large reply at a time is asked for and parsed, so the texts
  // and values half made stay few.
  /**
   * @param {string} token
   * @param {number} count
   * @returns {Promise<Array<string | null>>}
   */
  async function fetched(token, count) {
    /** @type {Array<string | null>} */
    const parts = new Array(count);
    let next = 0;
    const lane = async () => {
      while (next < count) {
        const k = next++;
        parts[k] = await askPiece(token + ' ' + k);
      }
    };
    await Promise.all([lane(), lane()]);
    return parts;
  }
  /** @type {Promise<unknown>} */
  let largeTurn = Promise.resolve();
  /**
   * @template T
   * @param {() => Promise<T>} work
   * @returns {Promise<T>}
   */
  function oneLargeAtATime(work) {
    const done = largeTurn.then(work);
    largeTurn = done.then(() => {}, () => {});
    return done;
  }
  // The pieces stay apart: joined into one text, and that encoded again, a
  // reply of tens of megabytes held this thread for a second at a stretch.
  // The plan counts bytes: where the pieces hold as many characters as bytes
  // (all ASCII) they are offsets into the pieces' texts; otherwise each piece
  // is encoded in a turn of its own and its slices are decoded from it. Every
  // piece starts at a character, so a slice over two decodes in two parts.
  /**
   * A node of the plan: [0, from, to] a value; [1, parts] a list, whose part
   * [3, from, to] is a run of its elements; [2, parts] an object, whose part
   * [5, from, to, node] is one member (its key, then its value) and any other
   * [kind, from, to] a run of its members. Offsets count bytes of the reply.
   * @typedef {[number, ...any[]]} PlanNode
   * @param {Array<string | null>} parts
   * @param {number} size
   * @param {PlanNode} plan
   * @returns {Promise<unknown>}
   */
  async function rebuilt(parts, size, plan) {
    let chars = 0;
    for (const part of parts) chars += part?.length ?? 0;
    const ascii = chars === size;
    let since = now();
    const pause = async () => {
      if (now() - since > 4) { await nextTurn(); since = now(); }
    };
    /** @type {Array<string | Uint8Array>} */
    const pieces = ascii ? parts.map((part) => part ?? '') : [];
    if (!ascii) {
      for (let k = 0; k < parts.length; k++) {
        await pause();
        pieces.push(encode(parts[k] ?? ''));
        parts[k] = null;
      }
    }
    /** @type {number[]} */
    const starts = [];
    let bytes = 0;
    for (const piece of pieces) {
      starts.push(bytes);
      bytes += piece.length;
    }
    if (bytes !== size) throw 'The reply could not be read: ' + bytes + ' bytes of ' + size;
    /** @type {(piece: any, a: number, b: number) => string} */
    const cut = ascii ? (piece, a, b) => piece.slice(a, b) : (piece, a, b) => decode(piece.subarray(a, b));
    let k = 0;
    /** @param {number} a @param {number} b */
    const slice = async (a, b) => {
      await pause();
      while (k > 0 && starts[k] > a) k--;
      while (k + 1 < pieces.length && starts[k + 1] <= a) k++;
      let out = '';
      for (let j = k; j < pieces.length && starts[j] < b; j++)
        out += cut(pieces[j], Math.max(a, starts[j]) - starts[j], Math.min(b, starts[j] + pieces[j].length) - starts[j]);
      return out;
    };
    /** @type {(node: PlanNode) => Promise<unknown>} */
    const build = async (node) => {
      if (node[0] === 0) return parse(await slice(node[1], node[2]));
      if (node[0] === 1) {
        /** @type {unknown[]} */
        const out = [];
        for (const part of node[1]) {
          if (part[0] !== 3) out.push(await build(part));
          else for (const element of parse('[' + (await slice(part[1], part[2])) + ']')) out.push(element);
        }
        return out;
      }
      const out = {};
      // Defined, not assigned: a member named __proto__ is a member, as in one parse.
      /** @param {string} key @param {unknown} value */
      const put = (key, value) => defineMember(out, key, { value, writable: true, enumerable: true, configurable: true });
      for (const part of node[1]) {
        if (part[0] === 5) { put(parse(await slice(part[1], part[2])), await build(part[3])); continue; }
        const members = parse('{' + (await slice(part[1], part[2])) + '}');
        for (const key of keysOf(members)) put(key, members[key]);
      }
      return out;
    };
    return build(plan);
  }
  /** @param {string} reply */
  function received(reply) {
    if (reply.charCodeAt(0) !== 35) return parse(reply);
    const [head, size, count] = reply.split(' ', 3);
    const planAt = head.length + size.length + count.length + 3;
    return oneLargeAtATime(() => fetched(head.slice(1), Number(count)).then(
      (parts) => rebuilt(parts, Number(size), parse(reply.slice(planAt))), (error) => { throw 'The reply could not be read: ' + text(error); }));
  }
  // Calls travel as JSON text both ways: the reply is the core's own text,
  // parsed here, so it keeps its key order and no structured value has to be
  // built in the shell's process.
  /**
   * @param {string} command
   * @param {unknown} [args]
   * @returns {Promise<any>}
   */
  function invoke(command, args) {
    try {
      const message = stringify({ command: String(command), args: args === undefined || args === null ? {} : args });
      return post(key + message).then(received, (error) => { throw text(error); });
    } catch (error) {
      return Promise.reject(text(error));
    }
  }
  /**
   * @param {string} event
   * @param {(record: { event: string; id: number; payload: unknown }) => void} handler
   * @returns {Promise<() => void>}
   */
  function listen(event, handler) {
    if (typeof handler !== 'function') return Promise.reject('listen needs a handler function');
    const name = String(event);
    const id = nextId++;
    handlers.set(id, handler);
    return invoke('plugin:event|listen', { event: name, handler: id }).then(
      () => () => {
        if (!handlers.delete(id)) return;
        invoke('plugin:event|unlisten', { event: name, eventId: id })
          .catch((error) => console.warn('The shell kept a listener the page let go:', error));
      },
      (error) => { handlers.delete(id); throw error; });
  }
  /** @param {string} event @param {string} ids @param {string} payload */
  function deliver(event, ids, payload) {
    for (const id of parse(ids)) {
      const handler = handlers.get(id);
      if (!handler) continue;
      try { handler({ event, id, payload: parse(payload) }); } catch (error) { console.error(error); }
    }
  }
  /** @param {string} path */
  function convertFileSrc(path) {
    const p = String(path);
    return 'tamrix-asset://localhost' + (p.startsWith('/') ? '' : '/') + p.split('/').map(encodeURIComponent).join('/');
  }
  Object.defineProperty(window, '__tamrixShellDeliver', { value: deliver });
  Object.defineProperty(window, '__tamrixShell', { value: Object.freeze({ invoke, listen, convertFileSrc }), enumerable: true });
})();
