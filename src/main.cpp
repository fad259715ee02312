#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "app_setup/run.h"
#include "lib/embedded_page.h"
#include "platform/wayland/session_platform.h"
#include "shell/gtk/gtk_shell.h"

namespace {

// A process started without standard streams (by a login launcher) must not
// have its first opened file land on fd 0, 1 or 2.
void ensure_standard_streams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) == -1) {
      const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
      if (opened >= 0 && opened != fd) {
        dup2(opened, fd);
        close(opened);
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  ensure_standard_streams();
  std::signal(SIGPIPE, SIG_IGN);
  static tamrix::shell::gtk::GtkShell shell;
  tamrix::app_setup::run(std::vector<std::string>(argv, argv + argc), shell, tamrix::lib::embedded_page(),
                   tamrix::platform::wayland::make_session_platform);
}
