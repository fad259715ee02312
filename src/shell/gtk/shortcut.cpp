// The global shortcut (keybinder on X11, Plasma's shortcut service under KDE on Wayland): its press,
// held or repeated, and its release.
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <keybinder.h>

#include "shell/gtk/impl.h"
#include "shell/gtk/kde_shortcut.h"

namespace tamrix::shell::gtk {
namespace {

// A held key repeats its press (GDK asks the server for repeats without
// releases in between); only the first press of a hold counts. A press long
// after the last one is new even if its release went missing, so a lost
// release cannot turn the shortcut off for good.
void on_shortcut(const char*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const guint32 time = keybinder_get_current_event_time();
  const bool repeat = impl->shortcut_held && time - impl->shortcut_pressed_at < 1000;
  impl->shortcut_held = true;
  impl->shortcut_pressed_at = time;
  if (!repeat && impl->on_shortcut) impl->on_shortcut(true);
}

// The grab that delivers the press delivers its release too.
GdkFilterReturn watch_shortcut_release(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* impl = static_cast<GtkShell::Impl*>(data);
  const auto* event = static_cast<XEvent*>(xevent);
  if (event->type == KeyRelease && impl->shortcut_held && event->xkey.keycode == impl->shortcut_keycode) {
    impl->shortcut_held = false;
    if (impl->on_shortcut) impl->on_shortcut(false);
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

Outcome GtkShell::register_shortcut(const Shortcut& shortcut, std::function<void(bool)> on_key) {
  return impl_->sync([&]() -> Outcome {
    auto& impl = *impl_;
    if (!impl.plugins.count(Plugin::GlobalShortcut)) return plugin_missing("global-shortcut");
    const std::string accelerator = accelerator_of(shortcut);
    if (impl.shortcut_accelerator == accelerator) return accelerator + " is already registered";
    if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
      if (!kde_shortcuts_offered())
        return "a Wayland session grabs no key for a program: bind \"tamrix --toggle\" to a key in the compositor";
      auto* self = &impl;
      if (auto failed = bind_kde_shortcut(shortcut, [self] {
            if (self->on_shortcut) self->on_shortcut(true);
          }))
        return failed;
      impl.on_shortcut = std::move(on_key);
      impl.shortcut_accelerator = accelerator;
      return std::nullopt;
    }
    impl.on_shortcut = std::move(on_key);
    if (!keybinder_bind(accelerator.c_str(), on_shortcut, &impl)) {
      impl.on_shortcut = nullptr;
      return "the desktop refused to grab " + accelerator + " (another program may hold it)";
    }
    impl.shortcut_accelerator = accelerator;
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(accelerator.c_str(), &key, &mods);
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_X11_DISPLAY(display)) {
      impl.shortcut_keycode = XKeysymToKeycode(gdk_x11_display_get_xdisplay(display), key);
      gdk_window_add_filter(gdk_get_default_root_window(), watch_shortcut_release, &impl);
    }
    return std::nullopt;
  });
}

}  // namespace tamrix::shell::gtk
