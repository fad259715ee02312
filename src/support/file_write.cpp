#include "support/file_write.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace tamrix::support {
namespace {

constexpr std::string_view kTemporaryMark = ".tmp-";

std::string error_text(int number) { return std::strerror(number); }

// A temporary name of `file`: the name, ".tmp-" and digits only.
bool is_temporary_of(const std::string& candidate, const std::string& file) {
  if (candidate.size() <= file.size() + kTemporaryMark.size()) return false;
  if (candidate.compare(0, file.size(), file) != 0) return false;
  if (candidate.compare(file.size(), kTemporaryMark.size(), kTemporaryMark) != 0) return false;
  for (size_t i = file.size() + kTemporaryMark.size(); i < candidate.size(); ++i)
    if (candidate[i] < '0' || candidate[i] > '9') return false;
  return true;
}

// Writes all of `contents` to `fd`, then flushes it to the disk.
int write_all(int fd, std::string_view contents) {
  const char* data = contents.data();
  size_t left = contents.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  return ::fsync(fd) == 0 ? 0 : errno;
}

}  // namespace

void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::string file = path.filename().string();
  std::error_code ec;
  std::filesystem::directory_iterator it(path.parent_path().empty() ? "." : path.parent_path(), ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (!is_temporary_of(it->path().filename().string(), file)) continue;
    // A live write holds its temporary locked; a killed one held it no longer.
    const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) ::unlink(it->path().c_str());
    ::close(fd);
  }
}

std::optional<std::string> write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  remove_stale_temporaries(path);
  struct stat old {};
  const bool replaces = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
  std::random_device rd;
  const auto tmp = path.parent_path() / (path.filename().string() + std::string(kTemporaryMark) + std::to_string(rd()));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, replaces ? 0600 : 0644);
  if (fd < 0) return error_text(errno);
  auto give_up = [&](int number) {
    ::close(fd);
    ::unlink(tmp.c_str());
    return error_text(number);
  };
  ::flock(fd, LOCK_EX);
  if (replaces) {
    // Another owner only where the system allows it (root, or a group of ours).
    if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
      // Not allowed: the file becomes ours, with the old mode.
    }
    if (::fchmod(fd, old.st_mode & 07777) != 0) return give_up(errno);
  }
  if (const int failed = write_all(fd, contents)) return give_up(failed);
  // Renamed while still open, so its lock keeps other writers' clean-up off it.
  if (::rename(tmp.c_str(), path.c_str()) != 0) return give_up(errno);
  ::close(fd);
  return std::nullopt;
}

}  // namespace tamrix::support
