#pragma once
// The real program (TAMRIX_PROGRAM, else this build's), started hidden with
// a HOME of its own (its data folder inside), its output appended to
// program.log beside its data.
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace tamrix::testkit {

class Program {
 public:
  explicit Program(const TempDir& home);
  ~Program();  // SIGKILL when it still runs
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The exit status (128 + signal for a signal), once it has ended within
  // `timeout`; at once when it has already ended.
  std::optional<int> wait(std::chrono::milliseconds timeout);
  void signal(int number);
  pid_t pid() const { return pid_; }
  std::string log() const;
  std::filesystem::path database() const;

 private:
  const TempDir& home_;
  pid_t pid_ = -1;
};

// Milliseconds since the Unix epoch, the clock the program stamps rows with.
int64_t wall_ms();

// The first column of the first row of `sql` on the program's database, 0
// when there is no such row or no database yet.
int64_t query(const Program& program, const std::string& sql);

}  // namespace tamrix::testkit
