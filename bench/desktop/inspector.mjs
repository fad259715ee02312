// WebKit's remote inspector on the program's main page, for the benchmarks
// that must look inside the page process: a forced full collection and the
// live objects of its script heap. The program serves it when started with
// WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port>; WebKitWebDriver cannot drive
// the same program then, so a benchmark using this navigates through it.
import WebSocket from '../../tests/desktop/node_modules/ws/index.js';
import { waitFor } from '../../tests/desktop/e2e/harness.mjs';

/** Connects to the first page the program offers; answers { evaluate, collect, heap, close }. */
export async function inspectPage(port) {
  // The page's own target is announced on the socket; commands for it are
  // wrapped in Target.sendMessageToTarget, answers come back wrapped too.
  const socket = new WebSocket(`ws://127.0.0.1:${port}/socket/1/1/WebPage`);
  let target = null;
  let nextId = 1;
  const waiting = new Map();
  socket.on('message', (data) => {
    const message = JSON.parse(data.toString());
    if (message.method === 'Target.targetCreated' && message.params.targetInfo.type === 'page') target = message.params.targetInfo.targetId;
    if (message.method !== 'Target.dispatchMessageFromTarget') return;
    const inner = JSON.parse(message.params.message);
    const answer = waiting.get(inner.id);
    if (!answer) return;
    waiting.delete(inner.id);
    if (inner.error) answer.reject(new Error(`${inner.error.message} (${answer.method})`));
    else answer.resolve(inner.result);
  });
  await new Promise((resolve, reject) => {
    socket.once('open', resolve);
    socket.once('error', reject);
  });
  await waitFor('the inspector target of the page', () => target !== null, 10000);
  let outer = 1;
  const send = (method, params = {}) =>
    new Promise((resolve, reject) => {
      const id = nextId++;
      waiting.set(id, { resolve, reject, method });
      const message = JSON.stringify({ id, method, params });
      socket.send(JSON.stringify({ id: outer++, method: 'Target.sendMessageToTarget', params: { targetId: target, message } }));
    });
  await send('Heap.enable');
  return {
    /** The value of a script expression in the page. */
    async evaluate(expression) {
      const { result, wasThrown } = await send('Runtime.evaluate', { expression, returnByValue: true });
      if (wasThrown) throw new Error(`${expression}: ${result.description}`);
      return result.value;
    },
    /** A full collection of the script heap. */
    collect: () => send('Heap.gc'),
    /** The heap's live objects: their count and size by class name. */
    async heap() {
      const { snapshotData } = await send('Heap.snapshot');
      const snapshot = JSON.parse(snapshotData);
      // Each node is [id, size, class name index, flags].
      const byClass = new Map();
      let bytes = 0;
      for (let i = 0; i < snapshot.nodes.length; i += 4) {
        const name = snapshot.nodeClassNames[snapshot.nodes[i + 2]];
        const entry = byClass.get(name) ?? { count: 0, bytes: 0 };
        entry.count += 1;
        entry.bytes += snapshot.nodes[i + 1];
        bytes += snapshot.nodes[i + 1];
        byClass.set(name, entry);
      }
      return { objects: snapshot.nodes.length / 4, bytes, byClass };
    },
    close: () => socket.close(),
  };
}
