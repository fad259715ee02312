import { useCommand } from './useCommand';

/** The program's version text, empty until the core answers. */
export function useAppVersion(): string {
  return useCommand(() => window.tamrix.application.getVersion(), [], { initial: '' }).data;
}
