// The save and open panels (GtkFileChooserNative), answered by a test itself under automation.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "shell/gtk/impl.h"

namespace tamrix::shell::gtk {
namespace {

GtkWindow* main_window(GtkShell::Impl& impl) {
  View* view = impl.find(impl.context.main_window.label);
  return view ? view->window : nullptr;
}

void add_filters(GtkFileChooser* chooser, const std::vector<FileFilter>& filters) {
  for (const auto& f : filters) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, f.name.c_str());
    for (const auto& ext : f.extensions) gtk_file_filter_add_pattern(filter, ("*." + ext).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
}

struct PanelRequest {
  GtkFileChooserNative* chooser;
  Shell::PathCallback done;
};

void on_panel_response(GtkNativeDialog*, gint response, gpointer data) {
  std::unique_ptr<PanelRequest> request(static_cast<PanelRequest*>(data));
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(request->chooser))) {
      chosen = std::filesystem::path(file);
      g_free(file);
    }
  }
  g_object_unref(request->chooser);
  request->done(chosen);
}

// Under automation a test answers the panels itself: TAMRIX_AUTOMATION_SAVE_PATH
// and TAMRIX_AUTOMATION_OPEN_PATH hold the file to choose, empty for a
// cancelled panel. Unset, the real panel opens.
bool answered_by_test(const GtkShell::Impl& impl, const char* variable, Shell::PathCallback& done) {
  const char* answer = impl.automation ? std::getenv(variable) : nullptr;
  if (!answer) return false;
  std::optional<std::filesystem::path> chosen;
  if (*answer) chosen = std::filesystem::path(answer);
  done(chosen);
  return true;
}

void run_panel(GtkFileChooserNative* chooser, Shell::PathCallback done) {
  auto* request = new PanelRequest{chooser, std::move(done)};
  g_signal_connect(chooser, "response", G_CALLBACK(on_panel_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void GtkShell::save_panel(std::string_view default_name, std::vector<FileFilter> filters, PathCallback done) {
  Impl::post([impl = impl_.get(), name = std::string(default_name), filters = std::move(filters),
              done = std::move(done)]() mutable {
    if (answered_by_test(*impl, "TAMRIX_AUTOMATION_SAVE_PATH", done)) return;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new("Save", main_window(*impl),
                                                                GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    gtk_file_chooser_set_do_overwrite_confirmation(GTK_FILE_CHOOSER(chooser), TRUE);
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(chooser), name.c_str());
    // Not the folder the program happened to be started in.
    const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
    const bool has_downloads = downloads && g_file_test(downloads, G_FILE_TEST_IS_DIR);
    gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), has_downloads ? downloads : g_get_home_dir());
    add_filters(GTK_FILE_CHOOSER(chooser), filters);
    run_panel(chooser, std::move(done));
  });
}

void GtkShell::open_panel(std::string_view title, std::vector<std::filesystem::path> start_folders,
                          std::vector<FileFilter> filters, PathCallback done) {
  Impl::post([impl = impl_.get(), title = std::string(title), folders = std::move(start_folders),
              filters = std::move(filters), done = std::move(done)]() mutable {
    if (answered_by_test(*impl, "TAMRIX_AUTOMATION_OPEN_PATH", done)) return;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(title.c_str(), main_window(*impl),
                                                                GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    for (const auto& folder : folders) {
      std::error_code ec;
      if (!std::filesystem::is_directory(folder, ec)) continue;
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), folder.c_str());
      break;
    }
    add_filters(GTK_FILE_CHOOSER(chooser), filters);
    run_panel(chooser, std::move(done));
  });
}

}  // namespace tamrix::shell::gtk
