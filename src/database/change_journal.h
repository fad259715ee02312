#pragma once
// The changes still waiting for the database when the program ended (its
// write lock held by another program, a full disk), kept in one small file
// of the data folder and written, in order, at the next start.
//
// The file is replaced whole (temporary, flush, rename), so a start finds
// the old journal or the new one, never a part. A journal that cannot be
// read is set aside beside it, never dropped.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "database/change_queue.h"

namespace tamrix::database {

struct Journal {
  std::vector<Change> changes;
  std::map<std::string, int64_t> last_ids;  // ids handed out before the end
};

// Writes `journal` to `file`; answers the system's error text on failure.
std::optional<std::string> save_journal(const std::filesystem::path& file, const Journal& journal);

// The journal in `file`; none when there is none. One that cannot be read
// is renamed to `<file>.unreadable-<ms>`, and the log says so.
std::optional<Journal> load_journal(const std::filesystem::path& file);

// At the end: what `queue` still holds goes to `file`, or, when nothing
// waits, an older journal goes. The log says what was kept.
void keep_waiting_changes(ChangeQueue& queue, const std::filesystem::path& file);

// At the start: a journal's changes go into `queue` ahead of anything new,
// and are written now when the database takes them. Answers whether some
// still wait: the file then stays until forget_written_journal.
bool replay_journal(ChangeQueue& queue, const std::filesystem::path& file);

// The journal's changes have all been written since the start: the file
// goes, so that a later start cannot write them twice.
void forget_written_journal(const std::filesystem::path& file);

}  // namespace tamrix::database
