#include "database/change_journal.h"

#include "support/clock.h"
#include "support/file_read.h"
#include "support/file_write.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::database::change_journal";
constexpr int kVersion = 1;

Json value_json(const Value& v) {
  if (const auto* i = std::get_if<int64_t>(&v)) return *i;
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  return nullptr;
}

Value json_value(const Json& j) {
  if (j.is_null()) return nullptr;
  if (j.is_string()) return j.get<std::string>();
  if (auto i = support::as_i64(j)) return *i;
  throw std::runtime_error("a value is neither null, an integer nor a text");
}

// Only capture's and the pomodoro's own kinds of write are taken back from
// a file: the journal is never a way to run anything else.
bool is_capture_write(const std::string& sql) {
  static const char* kAllowed[] = {
      "INSERT INTO app_sessions ",      "UPDATE app_sessions ",       "INSERT INTO activity_events ",
      "INSERT INTO session_idle_periods ", "INSERT INTO pomodoro_sessions ", "UPDATE pomodoro_sessions ",
      "INSERT INTO pomodoro_intervals ", "UPDATE pomodoro_intervals ",  "INSERT OR IGNORE INTO pomodoro_app_sessions ",
      "DELETE FROM ",
  };
  for (const char* prefix : kAllowed)
    if (sql.starts_with(prefix)) return true;
  return false;
}

Json change_json(const Change& c) {
  Json statements = Json::array();
  for (const auto& s : c.statements) {
    Json params = Json::array();
    for (const auto& p : s.params) params.push_back(value_json(p));
    statements.push_back({{"sql", s.sql}, {"params", params}, {"failure", s.failure}, {"mayBeRefused", s.may_be_refused}});
  }
  Json j = {{"at", c.at}, {"target", c.target}, {"statements", statements}, {"closes", c.closes}};
  j["opens"] = c.opens ? Json(*c.opens) : Json(nullptr);
  return j;
}

Change json_change(const Json& j) {
  Change c;
  c.at = j.at("at").get<int64_t>();
  c.target = j.at("target").get<std::string>();
  if (!j.at("opens").is_null()) c.opens = j.at("opens").get<int64_t>();
  c.closes = j.at("closes").get<std::vector<int64_t>>();
  for (const auto& s : j.at("statements")) {
    Statement st;
    st.sql = s.at("sql").get<std::string>();
    if (!is_capture_write(st.sql)) throw std::runtime_error("a statement is not one of capture's writes");
    for (const auto& p : s.at("params")) st.params.push_back(json_value(p));
    st.failure = s.at("failure").get<std::string>();
    st.may_be_refused = s.at("mayBeRefused").get<bool>();
    c.statements.push_back(std::move(st));
  }
  return c;
}

void set_aside(const std::filesystem::path& file, const std::string& why) {
  auto aside = file;
  aside += ".unreadable-" + std::to_string(support::clock().now_ms());
  std::error_code ec;
  std::filesystem::rename(file, aside, ec);
  if (ec)
    log::error(kTarget, "The journal {} cannot be read ({}) nor set aside ({}): it stays where it is", file.string(),
               why, ec.message());
  else
    log::error(kTarget, "The journal {} cannot be read ({}): kept as {}, nothing of it written", file.string(), why,
               aside.string());
}

}  // namespace

std::optional<std::string> save_journal(const std::filesystem::path& file, const Journal& journal) {
  Json changes = Json::array();
  for (const auto& c : journal.changes) changes.push_back(change_json(c));
  Json ids = Json::object();
  for (const auto& [table, id] : journal.last_ids) ids[table] = id;
  const Json doc = {{"version", kVersion}, {"lastIds", ids}, {"changes", changes}};
  return support::write_file_atomically(file, support::to_json_text(doc));
}

std::optional<Journal> load_journal(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return std::nullopt;
  std::string text;
  if (auto error = support::read_whole_file(file, text)) {
    set_aside(file, *error);
    return std::nullopt;
  }
  auto parsed = support::parse_strict(text);
  if (!parsed.value) {
    set_aside(file, parsed.error);
    return std::nullopt;
  }
  try {
    const auto& doc = *parsed.value;
    if (doc.at("version").get<int>() != kVersion) throw std::runtime_error("an unknown version");
    Journal journal;
    for (const auto& [table, id] : doc.at("lastIds").items()) journal.last_ids[table] = id.get<int64_t>();
    for (const auto& c : doc.at("changes")) journal.changes.push_back(json_change(c));
    return journal;
  } catch (const std::exception& e) {
    set_aside(file, e.what());
    return std::nullopt;
  }
}

void keep_waiting_changes(ChangeQueue& queue, const std::filesystem::path& file) {
  Journal journal{queue.take_waiting(), queue.last_ids()};
  std::error_code ec;
  if (journal.changes.empty()) {
    std::filesystem::remove(file, ec);
    return;
  }
  if (auto error = save_journal(file, journal)) {
    log::error(kTarget, "{} changes the database could not take are lost: the journal {} cannot be written: {}",
               journal.changes.size(), file.string(), *error);
    return;
  }
  log::warn(kTarget, "{} changes the database could not take are kept in {}, to be written at the next start",
            journal.changes.size(), file.string());
}

bool replay_journal(ChangeQueue& queue, const std::filesystem::path& file) {
  auto journal = load_journal(file);
  if (!journal) return false;
  const size_t count = journal->changes.size();
  queue.note_ids(journal->last_ids);
  for (auto& change : journal->changes) queue.keep(std::move(change));
  if (queue.write_waiting(true)) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    log::info(kTarget, "Wrote the {} changes kept in {} at the last exit", count, file.string());
    return false;
  }
  log::warn(kTarget, "The {} changes kept in {} at the last exit wait for the database", count, file.string());
  return true;
}

void forget_written_journal(const std::filesystem::path& file) {
  std::error_code ec;
  if (std::filesystem::remove(file, ec))
    log::info(kTarget, "Wrote the changes kept in {} at the last exit", file.string());
}

}  // namespace tamrix::database
