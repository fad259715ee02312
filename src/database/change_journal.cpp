#include "database/change_journal.h"

#include "support/clock.h"
#include "support/file_read.h"
#include "support/file_write.h"
#include "support/json.h"
#include "support/log.h"

namespace tamrix::database {
namespace {

constexpr std::string_view kTarget = "tamrix_lib::database::change_journal";
// Version 1 kept each statement's SQL text; version 2 keeps records.
constexpr int kVersion = 2;
constexpr int kSqlTextVersion = 1;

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

int64_t integer(const Json& j, std::string_view what) {
  const auto i = support::as_i64(j);
  if (!i) throw std::runtime_error(fmt::format("{} is not an integer", what));
  return *i;
}

// An id, or one handed out: past the bound the next id would overflow.
int64_t journal_id(const Json& j, std::string_view what) {
  if (!j.is_number_integer()) throw std::runtime_error(fmt::format("{} is not an integer", what));
  const auto id = support::as_i64(j);
  if (!id || *id < 0 || *id > kLargestJournalId)
    throw std::runtime_error(fmt::format("{} {} is out of range", what, j.dump()));
  return *id;
}

Json change_json(const Change& c) {
  Json writes = Json::array();
  for (const auto& s : c.statements) {
    Json values = Json::object();
    const auto& names = value_names(s.write);
    for (size_t i = 0; i < names.size() && i < s.params.size(); ++i) values[std::string(names[i])] = value_json(s.params[i]);
    writes.push_back({{"write", name_of(s.write)}, {"values", values}, {"failure", s.failure},
                      {"mayBeRefused", s.may_be_refused}});
  }
  Json j = {{"at", c.at}, {"target", c.target}, {"writes", writes}, {"closes", c.closes}};
  j["opens"] = c.opens ? Json(*c.opens) : Json(nullptr);
  return j;
}

// A record's values by name: each of the kind's, nothing else.
std::vector<Value> record_values(Write write, const Json& values) {
  if (!values.is_object()) throw std::runtime_error(fmt::format("the values of {} are not an object", name_of(write)));
  std::vector<Value> out;
  for (const auto name : value_names(write)) {
    const auto it = values.find(std::string(name));
    if (it == values.end()) throw std::runtime_error(fmt::format("{} of {} is missing", name, name_of(write)));
    out.push_back(json_value(*it));
  }
  if (values.size() != out.size()) throw std::runtime_error(fmt::format("{} has values of no such name", name_of(write)));
  return out;
}

Statement json_statement(const Json& s, int64_t version) {
  Statement st;
  if (version == kSqlTextVersion) {
    // Taken only where the text is exactly one of the code's own writes.
    const auto write = write_with_sql(s.at("sql").get<std::string>());
    if (!write) throw std::runtime_error("a statement is not one of capture's writes");
    st.write = *write;
    for (const auto& p : s.at("params")) st.params.push_back(json_value(p));
  } else {
    const auto write = write_named(s.at("write").get<std::string>());
    if (!write) throw std::runtime_error(fmt::format("{} is no kind of write", s.at("write").dump()));
    st.write = *write;
    st.params = record_values(*write, s.at("values"));
  }
  if (auto why = refusal_of(st.write, st.params)) throw std::runtime_error(*why);
  st.failure = s.at("failure").get<std::string>();
  st.may_be_refused = s.at("mayBeRefused").get<bool>();
  return st;
}

Change json_change(const Json& j, int64_t version) {
  Change c;
  c.at = integer(j.at("at"), "a change's moment");
  c.target = j.at("target").get<std::string>();
  if (!j.at("opens").is_null()) c.opens = journal_id(j.at("opens"), "the row opened");
  for (const auto& closed : j.at("closes")) c.closes.push_back(journal_id(closed, "a row closed"));
  for (const auto& s : j.at(version == kSqlTextVersion ? "statements" : "writes"))
    c.statements.push_back(json_statement(s, version));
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
    const int64_t version = integer(doc.at("version"), "the version");
    if (version != kVersion && version != kSqlTextVersion) throw std::runtime_error("an unknown version");
    Journal journal;
    for (const auto& [table, id] : doc.at("lastIds").items()) {
      if (!hands_out_ids(table)) throw std::runtime_error(fmt::format("no ids are handed out for {}", table));
      journal.last_ids[table] = journal_id(id, "the last id of " + table);
    }
    for (const auto& c : doc.at("changes")) journal.changes.push_back(json_change(c, version));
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
