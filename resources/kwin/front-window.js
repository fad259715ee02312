// Loaded into KWin by Tamrix while it runs: tells it which window is in
// front at every activation and every change of that window's title. One
// script for KWin 5 (clients) and KWin 6 (windows).
var front = null;

function tell(window) {
  var app = window ? String(window.resourceClass || window.resourceName || "") : "";
  var title = window ? String(window.caption || "") : "";
  var pid = window && window.pid > 0 ? window.pid : 0;
  callDBus("com.tamrix.app", "/org/tamrix/Tamrix/FrontWindow", "org.tamrix.FrontWindow", "FrontScripted",
           app, title, pid, Date.now());
}

function titleChanged() {
  if (front) tell(front);
}

function activated(window) {
  if (front) front.captionChanged.disconnect(titleChanged);
  front = window || null;
  if (front) front.captionChanged.connect(titleChanged);
  tell(front);
}

(workspace.windowActivated || workspace.clientActivated).connect(activated);
activated(workspace.activeWindow || workspace.activeClient);
