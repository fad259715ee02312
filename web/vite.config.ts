import tailwindcss from '@tailwindcss/vite';
import react from '@vitejs/plugin-react';
import { defineConfig } from 'vitest/config';

// Tests run in a fixed zone that has daylight-saving changes.
process.env.TZ = 'Europe/Berlin';

// The shell embeds the build output and serves it at the root of its own
// origin. The output goes to the build tree, never into the sources: CMake
// names its folder in TAMRIX_PAGE_OUT; on its own the build uses ../build.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  base: '/',
  server: { host: '127.0.0.1', port: 5173, strictPort: true },
  build: {
    outDir: process.env.TAMRIX_PAGE_OUT || '../build/renderer',
    emptyOutDir: true,
    rolldownOptions: {
      output: {
        entryFileNames: 'assets/main-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: (asset) =>
          asset.names.some((name) => name.endsWith('.css')) ? 'assets/main-[hash][extname]' : 'assets/[name]-[hash][extname]',
      },
    },
  },
  test: {
    environment: 'jsdom',
    include: ['src/**/*.test.{ts,tsx}'],
    restoreMocks: true,
    // The first render of a screen with its libraries takes seconds on a loaded machine.
    testTimeout: 30_000,
  },
});
