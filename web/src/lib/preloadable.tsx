import { lazy, Suspense, useState, type ComponentType } from 'react';

/**
 * A component whose code is fetched apart, by `preload()` or on its first
 * draw. Once the code is in it draws at once: a lazy component suspends on
 * its first draw even then, and the framework holds what it reveals back for
 * up to half a second. A load that fails is forgotten: the next preload or
 * mount tries again (a lazy form that failed stays failed, so a new one is
 * made).
 */
export function preloadable<P extends object>(load: () => Promise<ComponentType<P>>) {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<{ default: ComponentType<P> }> | null = null;
  // The same props either way; only the ref types of a lazy form differ.
  const lazyForm = () => lazy(preload) as unknown as ComponentType<P>;
  let Lazy: ComponentType<P>;
  function preload() {
    pending ??= load().then(
      (component) => {
        loaded = component;
        return { default: component };
      },
      (error: unknown) => {
        pending = null;
        Lazy = lazyForm();
        throw error;
      },
    );
    return pending;
  }
  Lazy = lazyForm();
  function Preloaded(props: P) {
    // Chosen once per mount: a change of form would draw it anew.
    const [Component] = useState(() => loaded);
    const [Later] = useState(() => Lazy);
    return Component ? (
      <Component {...props} />
    ) : (
      <Suspense fallback={null}>
        <Later {...props} />
      </Suspense>
    );
  }
  return { Component: Preloaded, preload };
}

/**
 * A dialog whose code is fetched when it first opens. Once open it stays
 * mounted, as a dialog drawn with the screen does, so that it closes with its
 * own ending and gives focus back.
 */
export function openedLater<P extends { open: boolean }>(load: () => Promise<ComponentType<P>>) {
  const { Component } = preloadable(load);
  return function OpenedLater(props: P) {
    const [opened, setOpened] = useState(props.open);
    if (props.open && !opened) setOpened(true);
    return opened ? <Component {...props} /> : null;
  };
}
