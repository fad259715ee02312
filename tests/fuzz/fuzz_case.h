#pragma once
// One fuzz case: a command of the dispatcher's table called with arguments
// generated from its declared keys and then mutated, and the checks that its
// reply and the stored data must pass. Both drivers (the seeded random one
// and the libFuzzer target) feed bytes into the same World.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "call_args.h"

namespace tamrix::fuzz {

struct CaseReport {
  std::string command;
  std::string message;  // the call as sent, shortened for reading
  bool ok = false;
  std::string error;                // the refusal text when !ok
  std::vector<std::string> faults;  // empty when the case passed
};

// The program's state over a temporary home: a seeded database, the fake
// shell and platform, a fixed clock. Every `kRoundCases` cases the database
// is checked and a fresh one seeded, so the fakes' records stay small.
class World {
 public:
  static constexpr size_t kRoundCases = 1000;

  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  CaseReport run_one_case(ByteSource& bytes);
  // The integrity check of the current database now; a fault text each.
  std::vector<std::string> check_database();
  // The commands called at least once so far.
  size_t commands_covered() const;
  size_t commands_registered() const;
  // Print each case to stderr before it runs (for the case that crashes).
  void set_trace(bool on);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Declared arguments the generator cannot draw values for, as fault texts.
std::vector<std::string> key_table_faults();

}  // namespace tamrix::fuzz
