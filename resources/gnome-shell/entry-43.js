// GNOME Shell 43 and 44 load an extension as a script with imports.
const { Gio, GLib } = imports.gi;
const Main = imports.ui.main;
