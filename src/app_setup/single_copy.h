#pragma once
// One running copy per data folder, whatever session bus or display each
// start has. The first start holds an exclusive lock on
// `<folder>/tamrix.lock` for the life of its process (the kernel lets go of
// it when the process ends, a crash included) and listens on
// `<folder>/tamrix.sock` for later starts of the same user, which ask it to
// show its main window (or, with --toggle, to show or hide it) and end. A later start touches no file in the
// folder but the lock.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace tamrix::app_setup {

class DataFolderClaim {
 public:
  DataFolderClaim(int lock_fd, int listen_fd, std::filesystem::path folder)
      : lock_fd_(lock_fd), listen_fd_(listen_fd), folder_(std::move(folder)) {}
  // Lets go of the folder (the process's end does the same) and removes the
  // socket, while the lock still keeps other starts out.
  ~DataFolderClaim();
  DataFolderClaim(const DataFolderClaim&) = delete;
  DataFolderClaim& operator=(const DataFolderClaim&) = delete;

  // Answers later starts from now on, on a thread of its own: `show` (or
  // `toggle` for a start that asks for it, `show` when empty) runs there
  // once for each; neither may wait for the main thread.
  void serve(std::function<void()> show, std::function<void()> toggle = {});

  // For a start that never began: the socket and the lock file go too.
  void abandon();

 private:
  int lock_fd_;
  int listen_fd_;  // -1 when the folder's path is too long for a socket
  std::filesystem::path folder_;
  int stop_[2] = {-1, -1};
  std::thread server_;
};

// What a later start asks of the running copy.
enum class Ask { Show, Toggle };

struct StartClaim {
  std::unique_ptr<DataFolderClaim> claim;  // this start is the folder's copy
  bool shown_running_copy = false;  // the running copy did what was asked
  std::string refusal;  // without claim: why this start may not run
};

// Takes the folder for this process, or else asks the copy holding it to
// show its window (or toggle it). The folder must exist.
StartClaim claim_data_folder(const std::filesystem::path& folder, Ask ask = Ask::Show);

}  // namespace tamrix::app_setup
