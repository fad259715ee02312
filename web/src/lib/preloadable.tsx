import { lazy, Suspense, useState, type ComponentType } from 'react';

/**
 * A component whose code is fetched apart, by `preload()` or on its first
 * draw. Once the code is in it draws at once: a lazy component suspends on
 * its first draw even then, and the framework holds what it reveals back for
 * up to half a second.
 */
export function preloadable<P extends object>(load: () => Promise<ComponentType<P>>) {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<{ default: ComponentType<P> }> | null = null;
  const preload = () => {
    pending ??= load().then((component) => {
      loaded = component;
      return { default: component };
    });
    return pending;
  };
  // The same props either way; only the ref types of a lazy form differ.
  const Lazy = lazy(preload) as unknown as ComponentType<P>;
  function Preloaded(props: P) {
    // Chosen once per mount: a change from the lazy form would draw it anew.
    const [Component] = useState(() => loaded);
    return Component ? (
      <Component {...props} />
    ) : (
      <Suspense fallback={null}>
        <Lazy {...props} />
      </Suspense>
    );
  }
  return { Component: Preloaded, preload };
}
