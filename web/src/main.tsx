import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { App } from './App';
import { createTamrixApi } from './lib/api';
import { learnOsFromShell } from './lib/platform';
import { getShell } from './lib/shell';
import { applyStyleNonce, readStyleNonce } from './lib/style-nonce';
import './styles/index.css';

if (!window.tamrix) {
  window.tamrix = createTamrixApi(getShell);
  void learnOsFromShell(getShell());
}

applyStyleNonce(readStyleNonce());

const loadingScreen = document.getElementById('loading-screen');
if (loadingScreen) {
  requestAnimationFrame(() => {
    loadingScreen.classList.add('hidden');
    setTimeout(() => loadingScreen.remove(), 300);
  });
}

const root = document.getElementById('root');
if (!root) throw new Error('Root element not found');

createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
