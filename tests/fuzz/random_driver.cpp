// The seeded random driver: `command_fuzz --cases N --seed S [--from K]`
// runs cases K … K+N-1 of seed S (a long run splits into shards that way).
// The same seed gives the same cases; a failing case prints its command and
// message.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_case.h"

namespace {

// Each case's bytes come from its own generator, so case k of a seed makes
// the same choices whatever ran before it (the data it meets is what the
// cases before it left).
std::vector<uint8_t> case_bytes(uint64_t seed, uint64_t index) {
  std::seed_seq seq{static_cast<uint32_t>(seed), static_cast<uint32_t>(seed >> 32), static_cast<uint32_t>(index),
                    static_cast<uint32_t>(index >> 32)};
  std::mt19937_64 random(seq);
  std::vector<uint8_t> bytes(256);
  for (size_t i = 0; i < bytes.size(); i += 8) {
    const uint64_t v = random();
    for (size_t j = 0; j < 8; ++j) bytes[i + j] = static_cast<uint8_t>(v >> (8 * j));
  }
  return bytes;
}

int usage() {
  std::fprintf(stderr, "usage: command_fuzz [--cases N] [--seed S] [--from K] [--trace]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t cases = 10'000;
  uint64_t seed = 1;
  uint64_t from = 0;
  bool trace = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--trace") {
      trace = true;
      continue;
    }
    if (i + 1 >= argc) return usage();
    if (arg == "--cases") cases = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--seed") seed = std::strtoull(argv[++i], nullptr, 10);
    else if (arg == "--from") from = std::strtoull(argv[++i], nullptr, 10);
    else return usage();
  }

  size_t failures = 0;
  for (const auto& fault : tamrix::fuzz::key_table_faults()) {
    std::printf("FAULT %s\n", fault.c_str());
    ++failures;
  }

  const auto started = std::chrono::steady_clock::now();
  tamrix::fuzz::World world;
  world.set_trace(trace);
  for (uint64_t k = from; k < from + cases; ++k) {
    const auto bytes = case_bytes(seed, k);
    tamrix::fuzz::ByteSource source(bytes.data(), bytes.size());
    const auto report = world.run_one_case(source);
    if ((k + 1 - from) % 10'000 == 0)
      std::fprintf(stderr, "%llu cases, %zu faults, %.0f s\n", static_cast<unsigned long long>(k + 1 - from), failures,
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    if (report.faults.empty()) continue;
    ++failures;
    std::printf("FAULT case %llu (seed %llu): %s\n  message: %s\n", static_cast<unsigned long long>(k),
                static_cast<unsigned long long>(seed), report.command.c_str(), report.message.c_str());
    if (!report.ok) std::printf("  error: %s\n", report.error.c_str());
    for (const auto& f : report.faults) std::printf("  - %s\n", f.c_str());
    std::fflush(stdout);
  }
  for (const auto& fault : world.check_database()) {
    std::printf("FAULT at the end: %s\n", fault.c_str());
    ++failures;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const size_t covered = world.commands_covered();
  const size_t registered = world.commands_registered();
  std::printf("%llu cases, seed %llu, %zu of %zu commands reached, %zu faults, %.1f s\n",
              static_cast<unsigned long long>(cases), static_cast<unsigned long long>(seed), covered, registered,
              failures, seconds);
  // A long enough run that misses a command has stopped testing it.
  const bool short_of_commands = cases >= 20 * registered && covered < registered;
  if (short_of_commands) std::printf("FAULT some commands were never reached\n");
  return failures == 0 && !short_of_commands ? 0 : 1;
}
