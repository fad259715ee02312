#pragma once
// Points the defaults folder at a fresh temporary data folder and forgets the
// process-wide tables and category cache, before and after the test, so no
// test sees the machine's own files or another test's answers.
#include <filesystem>

#include "support/temp_dir.h"
#include "types/defaults/resolution.h"
#include "types/defaults/tables.h"

namespace tamrix::testkit {

class DefaultsEnv {
 public:
  DefaultsEnv() { forget(); }
  ~DefaultsEnv() { forget(); }

  // Where defaults_dir() points (not created).
  std::filesystem::path defaults() const { return data_.path() / "com.tamrix.app" / "defaults"; }
  const std::filesystem::path& data_home() const { return data_.path(); }

  // Writes a table file into the defaults folder.
  void write(const char* name, const std::string& text) const {
    std::filesystem::create_directories(defaults());
    write_text(defaults() / name, text);
  }

 private:
  static void forget() {
    types::defaults::reset_default_tables_for_tests();
  }
  TempDir data_;
  ScopedEnv xdg_{"XDG_DATA_HOME", data_.path().c_str()};
};

}  // namespace tamrix::testkit
