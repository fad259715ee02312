// The libFuzzer target over the same cases as the random driver; built only
// with -DTAMRIX_FUZZ=ON and clang (see README.md).
#include <cstdio>
#include <cstdlib>

#include "fuzz_case.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const auto faults = tamrix::fuzz::key_table_faults();
  for (const auto& f : faults) std::fprintf(stderr, "FAULT %s\n", f.c_str());
  if (!faults.empty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One world for the whole run, as the program keeps one state; never
  // destroyed, so exit does not race its threads.
  static auto* world = new tamrix::fuzz::World();
  tamrix::fuzz::ByteSource source(data, size);
  const auto report = world->run_one_case(source);
  if (report.faults.empty()) return 0;
  std::fprintf(stderr, "FAULT %s\n  message: %s\n", report.command.c_str(), report.message.c_str());
  if (!report.ok) std::fprintf(stderr, "  error: %s\n", report.error.c_str());
  for (const auto& f : report.faults) std::fprintf(stderr, "  - %s\n", f.c_str());
  std::abort();
}
