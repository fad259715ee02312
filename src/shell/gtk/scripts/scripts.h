#pragma once
// The scripts the shell injects into its views, embedded from the files beside
// this header at build time (the page's type check and tests read them too).
#include <string_view>

namespace tamrix::shell::gtk {

// window.__tamrixShell; carries the placeholder '@CALL_KEY@' for the view's key.
std::string_view bridge_script();
// Window dragging and links that open in the system browser.
std::string_view page_script();

}  // namespace tamrix::shell::gtk
