#pragma once
// The export of a range of local dates: the dates listed, each read by
// process_day on a pooled connection of its own, summed into range totals.
// Only reads the database.
//
//   generate_date_range("2024-02-28", "2024-03-01") → 02-28, 02-29, 03-01
//   generate_date_range("2024-3-9", "2024-3-10")    → 2024-03-09, 2024-03-10
//   generate_date_range("2024-03-10", "2024-03-09") → nothing (start after end)
//   generate_date_range("2024-02-30", …)            → nothing (no such date)
//
// The range's top applications are fed only by the days' own top-10 lists:
// an application that never ranks in a day's ten largest has no range entry.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "commands/export/model.h"
#include "lib/forward.h"

namespace tamrix::commands::export_data {

inline constexpr const char* kNoDatesInRange = "No dates in range";
// A longer range (a mistyped year) would take minutes and gigabytes of text
// before the answer, or end the program short of memory.
inline constexpr int64_t kMaxExportDays = 36'525;

// Every date from start to end, both included, written "%Y-%m-%d"; empty
// when either does not read as a date or the start lies after the end.
std::vector<std::string> generate_date_range(std::string_view start_date, std::string_view end_date);

// {day, total, date, day ÷ total × 100 in 32-bit floating point}.
ExportProgress export_progress(int32_t current_day, int32_t total_days, std::string current_date);
// Sends "export:progress" to every window.
void emit_export_progress(shell::Shell& emitter, const ExportProgress& progress);

// The model, or "No dates in range", or the refusal of a range of more than
// kMaxExportDays days (nothing read, no event sent). With an emitter, one
// "export:progress" goes out before each date is read. A pool without a
// connection escapes as DbError("Failed to get connection from pool").
// With `on_day`, each day goes to it as soon as it is read and the model's
// days stay empty: a year's export never holds all its rows at once. An
// `on_day` answering false stops the reading there (the model then sums the
// days read so far).
std::variant<ExportData, std::string> build_export_data(const AppState& state, const std::string& start_date,
                                                        const std::string& end_date, shell::Shell* emitter,
                                                        const std::function<bool(const DayExport&)>& on_day = {});

}  // namespace tamrix::commands::export_data
