import { StyleCacheProvider } from './lib/style-nonce';
import { AppRoutes } from './routes';

export function App() {
  return (
    <StyleCacheProvider>
      <AppRoutes />
    </StyleCacheProvider>
  );
}
