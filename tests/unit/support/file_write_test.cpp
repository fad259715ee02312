#include "support/file_write.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "support/temp_dir.h"

using namespace tamrix;
namespace fs = std::filesystem;

namespace {

std::string read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> temporaries(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos)
      out.push_back(entry.path().filename().string());
  return out;
}

mode_t mode_of(const fs::path& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

TEST(FileWrite, ASaveKilledHalfWayLeavesTheOldFileAndTheNextSaveClearsItsTemporary) {
  // Every kill used to leave its (up to 20 MB) temporary for good.
  testkit::TempDir dir;
  const auto report = dir / "report.md";
  ASSERT_FALSE(support::write_file_atomically(report, "old"));
  const pid_t child = ::fork();
  if (child == 0) {
    // The system ends the writer once its file passes 64 KB.
    const rlimit limit{64 * 1024, 64 * 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const rlimit no_core{0, 0};
    ::setrlimit(RLIMIT_CORE, &no_core);
    support::write_file_atomically(report, std::string(1024 * 1024, 'x'));
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
  EXPECT_EQ(read(report), "old");
  ASSERT_EQ(temporaries(dir.path()).size(), 1u);

  ASSERT_FALSE(support::write_file_atomically(report, "new"));
  EXPECT_EQ(read(report), "new");
  EXPECT_TRUE(temporaries(dir.path()).empty());
}

TEST(FileWrite, ATemporaryOfALiveWriteStays) {
  testkit::TempDir dir;
  const auto live = dir / "report.md.tmp-42";
  const int fd = ::open(live.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);
  // Names that only look alike are not ours to remove either.
  for (const char* other : {"report.md.tmp-", "report.md.tmp-1a", "other.md.tmp-7"}) std::ofstream(dir / other) << "x";
  ASSERT_FALSE(support::write_file_atomically(dir / "report.md", "new"));
  EXPECT_EQ(temporaries(dir.path()).size(), 4u);
  ::close(fd);
}

TEST(FileWrite, TheReplacedFileKeepsItsMode) {
  // An overwrite turned a 0600 file into 0644.
  testkit::TempDir dir;
  for (mode_t mode : {0600, 0640, 0755}) {
    const auto path = dir / ("f" + std::to_string(mode));
    std::ofstream(path) << "old";
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_FALSE(support::write_file_atomically(path, "new"));
    EXPECT_EQ(mode_of(path), mode);
    EXPECT_EQ(read(path), "new");
  }
  const mode_t mask = ::umask(022);
  ASSERT_FALSE(support::write_file_atomically(dir / "fresh", "new"));
  ::umask(mask);
  EXPECT_EQ(mode_of(dir / "fresh"), 0644u);
}

TEST(FileWrite, AFailedSaveLeavesNoTemporary) {
  testkit::TempDir dir;
  fs::create_directory(dir / "taken");  // a folder cannot be renamed over
  const auto error = support::write_file_atomically(dir / "taken", "new");
  ASSERT_TRUE(error);
  EXPECT_FALSE(error->empty());
  EXPECT_TRUE(temporaries(dir.path()).empty());
  EXPECT_TRUE(fs::is_directory(dir / "taken"));
}

}  // namespace
