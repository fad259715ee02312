// What the injected scripts find on a page of the shell's views.
interface ShellChannel {
  postMessage(message: string): Promise<string>;
}

interface Window {
  webkit?: { messageHandlers?: { tamrix?: ShellChannel; tamrixReplyPiece?: ShellChannel } };
  __tamrixShellDeliver?: (event: string, ids: string, payload: string) => void;
}
