#pragma once
// The command dispatcher: a command name becomes a call of its handler, at
// once on the main thread (synchronous) or as a task on the shell's pool.
// Every call gets exactly one reply: a JSON value or an error text.
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "lib/contract.h"
#include "support/json.h"
#include "support/record.h"

namespace tamrix {
struct AppState;
namespace database {
class Pool;
}
namespace shell {
class Shell;
}
namespace platform {
class Platform;
}
}  // namespace tamrix

namespace tamrix::lib {

// The most a reply may carry to a page, about three times a month's JSON
// export. The page holds a reply twice over while it reads it (the text, in
// two bytes a character where it is not Latin-1, and what it parses), so a
// year's export would take the page past a gigabyte; the caller is told to
// ask for less, or to have it saved to a file.
inline constexpr size_t kMaxReplyBytes = 64u * 1024 * 1024;

class Reply {
 public:
  static Reply ok(Json value = nullptr) { return Reply(Kind::Ok, std::move(value), {}); }
  // A result already written as JSON text (a large report built straight
  // into one text, with no tree on the way).
  static Reply ok_text(std::string json_text) {
    Reply r(Kind::Ok, nullptr, {});
    r.text_ = std::move(json_text);
    r.has_text_ = true;
    return r;
  }
  static Reply fail(std::string error) { return Reply(Kind::Error, nullptr, std::move(error)); }
  // The handler took the reply channel and answers later (after a panel).
  static Reply later() { return Reply(Kind::Later, nullptr, {}); }

  bool is_ok() const { return kind_ == Kind::Ok; }
  bool is_later() const { return kind_ == Kind::Later; }
  // The result as a value; a text result is read back on first use.
  const Json& value() const;
  const std::string& error() const { return error_; }
  // The result's JSON text, made once; the reply keeps no second copy.
  std::string take_text();
  // Bytes of the result's text, written if it was a value.
  size_t text_size();

 private:
  enum class Kind { Ok, Error, Later };
  Reply(Kind k, Json v, std::string e) : kind_(k), value_(std::move(v)), error_(std::move(e)) {}
  Kind kind_;
  mutable Json value_;
  mutable bool value_read_ = false;
  std::string error_;
  std::string text_;
  bool has_text_ = false;
};

// "Reply too large …" for a text over `limit` bytes, else the reply as it is,
// its result written as text.
Reply within_reply_limit(Reply reply, size_t limit = kMaxReplyBytes);

// Sends one reply; later sends are ignored. Dropped without a reply, it
// answers an error so the page's promise always settles.
class ReplyChannel {
 public:
  explicit ReplyChannel(std::function<void(Reply)> send) : send_(std::move(send)) {}
  ~ReplyChannel();
  ReplyChannel(const ReplyChannel&) = delete;
  ReplyChannel& operator=(const ReplyChannel&) = delete;
  void send(Reply reply);

 private:
  std::function<void(Reply)> send_;
  std::atomic<bool> sent_{false};
};

// Thrown by Args for a missing or mistyped argument; the dispatcher answers
// its text and the handler does not go on.
struct BindError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Text arguments (names, identifiers, dates, addresses) are refused past
// this many bytes; a document (an export to save, a text to copy) is read
// with `document` and bounded only by the size of the call.
inline constexpr size_t kTextArgumentBytes = 4096;

// The call's argument object, read by camelCase key. Handlers read every
// argument before they change anything.
class Args {
 public:
  // With `declared`, reading a key the command does not declare is refused,
  // so a handler cannot read what its declaration does not say.
  Args(std::string command, Json object, const std::vector<ArgShape>* declared = nullptr)
      : command_(std::move(command)), object_(std::move(object)), declared_(declared) {}

  // A text argument of any length; absent or null reads as absent.
  std::optional<std::string> document(std::string_view key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    std::string out;
    if (auto err = support::read_json(*v, out)) throw invalid(key, *err);
    return out;
  }

  template <typename T>
  T required(std::string_view key) const {
    const Json* v = find(key);
    if (!v) throw BindError("command " + command_ + " missing required key " + std::string(key));
    return convert<T>(key, *v);
  }

  // Missing or null reads as absent.
  template <typename T>
  std::optional<T> optional(std::string_view key) const {
    const Json* v = find(key);
    if (!v || v->is_null()) return std::nullopt;
    return convert<T>(key, *v);
  }

  const std::string& command() const { return command_; }
  // Rejection text for `key` with a reason, in the channel's own form.
  BindError invalid(std::string_view key, std::string_view reason) const;

 private:
  const Json* find(std::string_view key) const;
  template <typename T>
  T convert(std::string_view key, const Json& v) const {
    if constexpr (std::is_same_v<T, std::string>)
      if (v.is_string() && v.get_ref<const std::string&>().size() > kTextArgumentBytes) throw too_long(key, v);
    T out{};
    if (auto err = support::read_json(v, out)) throw invalid(key, *err);
    return out;
  }
  BindError too_long(std::string_view key, const Json& v) const;

  std::string command_;
  Json object_;
  const std::vector<ArgShape>* declared_;
};

struct CommandContext {
  AppState* state = nullptr;
  shell::Shell* shell = nullptr;
  std::string window;  // label of the calling window
  std::shared_ptr<ReplyChannel> reply;  // for handlers that answer later
  platform::Platform* platform = nullptr;  // null: no application in front

  // The state's shared pool, for handlers that need nothing else of it.
  database::Pool& pool() const;
};

using Handler = std::function<Reply(const Args&, CommandContext&)>;
// Sync: at once on the calling thread. Task: on the shell's pool. Heavy: as
// the shell's heavy tasks, only a few at a time (kHeavyAtOnce); the rest wait
// in order without taking a thread, so light calls always find one.
enum class RunMode { Sync, Task, Heavy };
inline constexpr int kHeavyAtOnce = 2;

struct Command {
  std::string name;
  RunMode mode;
  Handler handler;
  TypeOf reply = nullptr;  // null: not declared (a test's own command)
  std::vector<ArgShape> args;
  std::vector<PageMethod> page;
  bool shell_only = false;  // sent only by the shell's own windows
};

class CommandTable {
 public:
  void add(std::string name, RunMode mode, Handler handler);
  // A family's commands that all run one way, each with what it reads and
  // answers, most often as TAMRIX_COMMAND writes them.
  struct Entry {
    std::string_view name;
    Handler handler;
    TypeOf reply;
    std::vector<ArgShape> args;
    std::vector<PageMethod> page = {};
    bool shell_only = false;

    // The page calls it as `method` (more than one method may send it).
    Entry on_page(std::string_view method, std::vector<std::string_view> params = {}) && {
      page.push_back({method, std::move(params)});
      return std::move(*this);
    }
    // No method of the page sends it: only the shell's own windows do.
    Entry not_on_page() && {
      shell_only = true;
      return std::move(*this);
    }
  };
  void add_all(RunMode mode, std::initializer_list<Entry> entries);
  const Command* find(std::string_view name) const;
  std::vector<std::string> names() const;
  size_t size() const { return commands_.size(); }

 private:
  std::unordered_map<std::string, Command> commands_;
};

// Every command the program answers.
const CommandTable& command_table();

struct CommandCall {
  std::string name;
  Json args;
  std::string window;
  std::function<void(Reply)> reply;
};

// Handles the call and answers true, or answers false for an unknown name
// (the shell then rejects with not_found_text). Never waits for a task.
bool dispatch(const CommandTable& table, CommandCall call, shell::Shell& shell, AppState* state,
              platform::Platform* platform = nullptr);

std::string not_found_text(std::string_view name);

// A page's call as the channel carries it: the JSON text
// {"command": "<name>", "args": {...}}, absent args reading as {}.
struct CallMessage {
  std::string name;
  Json args;
};
// The call, or the refusal text for a message that is not one.
std::variant<CallMessage, std::string> read_call_message(std::string_view text);

// Runs a handler to its one reply; every exception becomes an error text.
Reply invoke_handler(const Command& command, const Args& args, CommandContext& ctx);

}  // namespace tamrix::lib

// A command named after its handler, with the value it answers and the
// arguments it reads:
//   table.add_all(lib::RunMode::Task, {
//       TAMRIX_COMMAND(window_show, void).on_page("window.show"),
//       TAMRIX_COMMAND(goals_get, Goal, lib::required<int64_t>("id")).on_page("goals.get"),
//   });
#define TAMRIX_COMMAND(handler, ReplyType, ...) \
  ::tamrix::lib::CommandTable::Entry { #handler, handler, &::tamrix::lib::page_type<ReplyType>, {__VA_ARGS__} }
