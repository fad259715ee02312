// Tamrix's GNOME Shell extension: GNOME shows which window is in front only
// to its extensions. This one tells the program each window that comes to
// the front and each title change of it, and keeps a blocking overlay of the
// program in front and focused while the program says one is up.
//
// One body for both module forms: the entry file before it names Gio, GLib
// and Main, and the one after it calls enable() and disable().

const PROGRAM = 'com.tamrix.app';
const RECEIVER_PATH = '/org/tamrix/Tamrix/FrontWindow';
const RECEIVER_INTERFACE = 'org.tamrix.FrontWindow';
const OVERLAY_PATH = '/org/tamrix/Tamrix/Overlay';
const OVERLAY_XML = `<node>
  <interface name="org.tamrix.Overlay">
    <method name="Hold"><arg type="s" name="title" direction="in"/></method>
    <method name="Release"/>
  </interface>
</node>`;

class FrontWindowReporter {
  enable() {
    this._owner = null;
    this._ownerPid = 0;
    this._overlayTitle = null;
    this._titleWindow = null;
    this._titleId = 0;
    this._lastReport = null;
    this._refocus = this._retry = 0;
    this._display = [
      global.display.connect('notify::focus-window', () => this._focusChanged()),
      global.display.connect('window-created', (_, window) => this._windowCreated(window)),
    ];
    this._overview = Main.overview.connect('showing', () => {
      if (this._overlayWindow()) Main.overview.hide();
    });
    this._exported = Gio.DBusExportedObject.wrapJSObject(OVERLAY_XML, this);
    this._exported.export(Gio.DBus.session, OVERLAY_PATH);
    this._watch = Gio.bus_watch_name(Gio.BusType.SESSION, PROGRAM, Gio.BusNameWatcherFlags.NONE,
      (connection, name, owner) => this._programAppeared(owner),
      () => this._programGone());
    this._focusChanged();
  }

  disable() {
    Gio.bus_unwatch_name(this._watch);
    this._exported.unexport();
    this._exported = null;
    for (const id of this._display) global.display.disconnect(id);
    Main.overview.disconnect(this._overview);
    this._followTitle(null);
    for (const source of [this._refocus, this._retry]) if (source) GLib.source_remove(source);
    this._refocus = this._retry = 0;
    this._programGone();
  }

  // Only the program itself may say which of its windows holds the front.
  HoldAsync([title], invocation) {
    if (!this._fromProgram(invocation)) return;
    this._overlayTitle = title;
    const overlay = this._overlayWindow();
    if (overlay) this._bringBack(overlay);
    invocation.return_value(null);
  }

  ReleaseAsync(params, invocation) {
    if (!this._fromProgram(invocation)) return;
    this._overlayTitle = null;
    invocation.return_value(null);
    this._report();
  }

  _fromProgram(invocation) {
    if (this._owner && invocation.get_sender() === this._owner) return true;
    invocation.return_dbus_error('org.freedesktop.DBus.Error.AccessDenied', `only ${PROGRAM} may call this`);
    return false;
  }

  _programAppeared(owner) {
    this._owner = owner;
    this._ownerPid = 0;
    this._lastReport = null;
    Gio.DBus.session.call('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
      'GetConnectionUnixProcessID', new GLib.Variant('(s)', [owner]), new GLib.VariantType('(u)'),
      Gio.DBusCallFlags.NONE, -1, null, (connection, result) => {
        try {
          [this._ownerPid] = connection.call_finish(result).deep_unpack();
        } catch (e) {
          logError(e, 'Tamrix: the program\'s process is not known');
        }
      });
    this._report();
  }

  _programGone() {
    this._owner = null;
    this._ownerPid = 0;
    this._overlayTitle = null;
  }

  _overlayWindow() {
    if (!this._overlayTitle || !this._ownerPid) return null;
    for (const actor of global.get_window_actors()) {
      const window = actor.get_meta_window();
      if (window.get_pid() === this._ownerPid && window.get_title() === this._overlayTitle) return window;
    }
    return null;
  }

  _bringBack(overlay) {
    overlay.make_above();
    overlay.activate(global.get_current_time());
  }

  _windowCreated(window) {
    // Its title may come a moment after the window itself.
    const check = () => {
      const overlay = this._overlayWindow();
      if (overlay === window) this._bringBack(overlay);
    };
    check();
    const id = window.connect('notify::title', check);
    window.connect('unmanaged', () => window.disconnect(id));
  }

  _focusChanged() {
    const focused = global.display.focus_window;
    const overlay = this._overlayWindow();
    if (overlay && focused !== overlay) {
      // Before the next key reaches the window that took the front.
      if (!this._refocus) {
        this._refocus = GLib.idle_add(GLib.PRIORITY_HIGH, () => {
          this._refocus = 0;
          const still = this._overlayWindow();
          if (still && global.display.focus_window !== still) this._bringBack(still);
          return GLib.SOURCE_REMOVE;
        });
      }
      return;
    }
    this._followTitle(focused);
    this._report();
  }

  _followTitle(window) {
    if (this._titleWindow === window) return;
    if (this._titleWindow && this._titleId) this._titleWindow.disconnect(this._titleId);
    this._titleWindow = window;
    this._titleId = window ? window.connect('notify::title', () => this._report()) : 0;
  }

  _report() {
    if (!this._owner) return;
    const window = global.display.focus_window;
    const report = window
      ? [window.get_wm_class() || window.get_gtk_application_id() || '', window.get_title() || '', Math.max(0, window.get_pid())]
      : ['', '', 0];
    const key = report.join('\n');
    if (key === this._lastReport) return;
    this._lastReport = key;
    Gio.DBus.session.call(PROGRAM, RECEIVER_PATH, RECEIVER_INTERFACE, 'Front',
      new GLib.Variant('(ssux)', [...report, Date.now()]), null, Gio.DBusCallFlags.NO_AUTO_START, -1, null,
      (connection, result) => {
        try {
          connection.call_finish(result);
        } catch (e) {
          // The program on the bus before its receiver, or ending: again soon.
          this._lastReport = null;
          if (this._owner && !this._retry) {
            this._retry = GLib.timeout_add(GLib.PRIORITY_DEFAULT, 500, () => {
              this._retry = 0;
              this._report();
              return GLib.SOURCE_REMOVE;
            });
          }
        }
      });
  }
}
