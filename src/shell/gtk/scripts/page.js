// @ts-check
// Injected after the bridge: presses on a marked element move (or,
// double-clicked, maximize) the window; links meant for a new window open in
// the system browser instead.
(() => {
  'use strict';
  const shell = window.__tamrixShell;
  if (!shell) return;
  const DRAG = 'data-tamrix-drag-region';
  document.addEventListener('mousedown', (event) => {
    if (event.button !== 0 || !(event.target instanceof Element) || !event.target.hasAttribute(DRAG)) return;
    event.preventDefault();
    const command = event.detail === 2 ? 'plugin:window|internal_toggle_maximize' : 'plugin:window|start_dragging';
    shell.invoke(command).catch((error) => console.warn('The window did not move:', error));
  });
  document.addEventListener('click', (event) => {
    if (event.defaultPrevented || event.button !== 0) return;
    const link = event.target instanceof Element ? event.target.closest('a') : null;
    if (!link || link.target !== '_blank') return;
    const href = link.href;
    if (!/^(https?:\/\/|mailto:|tel:)/.test(href)) return;
    event.preventDefault();
    shell.invoke('plugin:shell|open', { path: href })
      .catch((error) => console.warn('The link did not open in the browser:', error));
  });
})();
