#include "lib/dispatcher.h"

#include <fmt/format.h>

#include <algorithm>
#include <deque>
#include <limits>
#include <mutex>

#include "database/pool.h"
#include "lib/dispatcher_bound.h"
#include "shell/shell.h"
#include "support/freed_memory.h"
#include "support/log.h"
#include "support/utf8.h"

namespace tamrix::lib {

ReplyChannel::~ReplyChannel() {
  if (!sent_.exchange(true) && send_) send_(Reply::fail("command ended without a reply"));
}

void ReplyChannel::send(Reply reply) {
  if (sent_.exchange(true)) return;
  if (send_) send_(std::move(reply));
}

const Json& Reply::value() const {
  if (has_text_ && !value_read_) {
    value_ = Json::parse(text_, nullptr, false);
    value_read_ = true;
  }
  return value_;
}

std::string Reply::take_text() {
  if (!has_text_) return support::to_json_text(value_);
  has_text_ = false;
  value_read_ = false;
  return std::move(text_);
}

size_t Reply::text_size() {
  if (!has_text_) {
    text_ = support::to_json_text(value_);
    has_text_ = true;
    value_read_ = false;
    value_ = nullptr;
  }
  return text_.size();
}

std::string reply_too_large_text(size_t bytes, size_t limit, bool projected) {
  constexpr size_t kMiB = 1024 * 1024;
  return fmt::format("Reply too large ({}{} MB, at most {} MB): choose a shorter range", projected ? "about " : "",
                     (bytes + kMiB - 1) / kMiB, limit / kMiB);
}

Reply within_reply_limit(Reply reply, size_t limit) {
  if (!reply.is_ok()) return reply;
  const size_t bytes = reply.text_size();
  if (bytes <= limit) return reply;
  return Reply::fail(reply_too_large_text(bytes, limit));
}

std::string text_union(RecordShapes& shapes, std::string name, std::initializer_list<std::string_view> values) {
  return text_union(shapes, std::move(name), std::vector<std::string_view>(values));
}

std::string text_union(RecordShapes& shapes, std::string name, const std::vector<std::string_view>& values) {
  std::string type;
  for (const auto v : values) type += (type.empty() ? "'" : " | '") + std::string(v) + "'";
  shapes.aliases.emplace(name, std::move(type));
  return name;
}

BindError Args::invalid(std::string_view key, std::string_view reason) const {
  return BindError(fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason));
}

BindError Args::too_long(std::string_view key, const Json& v) const {
  const auto& text = v.get_ref<const std::string&>();
  return invalid(key, fmt::format("a text of {} bytes, at most {}: {}", text.size(), kTextArgumentBytes,
                                  support::quote_prefix(text, 40)));
}

const Json* Args::find(std::string_view key) const {
  if (declared_ && std::none_of(declared_->begin(), declared_->end(), [&](const ArgShape& a) { return a.key == key; }))
    throw BindError(fmt::format("command {} reads {}, which it does not declare", command_, key));
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(std::string(key));
  return it == object_.end() ? nullptr : &*it;
}

void CommandTable::add(std::string name, RunMode mode, Handler handler) {
  auto key = name;
  commands_.insert_or_assign(std::move(key), Command{std::move(name), mode, std::move(handler)});
}

void CommandTable::add_all(RunMode mode, std::initializer_list<Entry> entries) {
  for (const auto& e : entries) {
    std::string name(e.name);
    if (commands_.contains(name)) throw std::logic_error("command " + name + " declared twice");
    Command c{name, mode, e.handler, e.reply, e.args, e.page, e.shell_only};
    for (auto& m : c.page)
      if (m.params.empty())
        for (const auto& a : c.args) m.params.push_back(a.key);
    commands_.emplace(name, std::move(c));
  }
}

const Command* CommandTable::find(std::string_view name) const {
  auto it = commands_.find(std::string(name));
  return it == commands_.end() ? nullptr : &it->second;
}

std::vector<std::string> CommandTable::names() const {
  std::vector<std::string> out;
  for (const auto& [name, _] : commands_) out.push_back(name);
  return out;
}

std::string not_found_text(std::string_view name) {
  return fmt::format("Command {} not found", support::quote_prefix(name));
}

std::variant<CallMessage, std::string> read_call_message(std::string_view text) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value) return "Invalid command call: " + support::quote_prefix(parsed.error);
  Json& message = *parsed.value;
  const auto command = message.is_object() ? message.find("command") : message.end();
  if (command == message.end() || !command->is_string()) return std::string("a command call needs a command name");
  CallMessage call{command->get<std::string>(), Json::object()};
  if (auto args = message.find("args"); args != message.end()) call.args = std::move(*args);
  return call;
}

Reply invoke_handler(const Command& command, const Args& args, CommandContext& ctx) {
  try {
    return command.handler(args, ctx);
  } catch (const BindError& e) {
    return Reply::fail(e.what());
  } catch (const database::DbError& e) {
    return Reply::fail(e.what());
  } catch (const std::exception& e) {
    log::error("tamrix_lib", "Command {} failed: {}", command.name, e.what());
    return Reply::fail(e.what());
  } catch (...) {
    log::error("tamrix_lib", "Command {} failed", command.name);
    return Reply::fail("Command " + command.name + " failed");
  }
}

namespace {

constexpr size_t kReplyUnknown = std::numeric_limits<size_t>::max();
// A reply this large came of a report large enough to leave freed memory worth giving back.
constexpr size_t kGiveBackAfterBytes = 1u << 20;

// Heavy commands waiting for one of the kHeavyAtOnce places. Each finished
// one starts the next, so no pool thread waits here.
class HeavyLane {
 public:
  // `work` answers the bytes of the reply it sent (kReplyUnknown when its
  // reply comes later).
  void submit(shell::Shell& shell, std::function<size_t()> work) {
    {
      std::lock_guard lock(mutex_);
      if (running_ >= kHeavyAtOnce) {
        waiting_.push_back({&shell, std::move(work)});
        return;
      }
      ++running_;
    }
    start(shell, std::move(work));
  }

 private:
  struct Waiting {
    shell::Shell* shell;
    std::function<size_t()> work;
  };

  void start(shell::Shell& shell, std::function<size_t()> work) {
    shell.spawn_heavy_task([this, work = std::move(work)]() mutable {
      const size_t reply_bytes = work();
      work = nullptr;  // its captures (the reply among them) go before the next starts
      // A large report's rows and records are freed in small blocks that the
      // allocator kept: after a year-wide load of them the program held
      // hundreds of MB it no longer used. The give-back walks the whole heap
      // (tens of ms once it is large), so a day's report leaves it to the
      // pool's next round.
      if (reply_bytes >= kGiveBackAfterBytes) support::give_back_freed_memory();
      finished();
    });
  }

  void finished() {
    Waiting next;
    {
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        --running_;
        return;
      }
      next = std::move(waiting_.front());
      waiting_.pop_front();
    }
    start(*next.shell, std::move(next.work));
  }

  std::mutex mutex_;
  int running_ = 0;
  std::deque<Waiting> waiting_;
};

HeavyLane& heavy_lane() {
  static HeavyLane lane;
  return lane;
}

}  // namespace

bool dispatch(const CommandTable& table, CommandCall call, shell::Shell& shell, AppState* state,
              platform::Platform* platform) {
  const Command* command = table.find(call.name);
  if (!command) return false;
  // Every answer, also one sent later, leaves as text within the bound.
  auto channel = std::make_shared<ReplyChannel>(
      [send = std::move(call.reply)](Reply reply) { send(within_reply_limit(std::move(reply))); });
  auto run = [command, channel, state, &shell, platform, name = call.name, args = std::move(call.args),
              window = std::move(call.window)]() mutable {
    CommandContext ctx{state, &shell, std::move(window), channel, platform};
    Args bound(std::move(name), std::move(args), command->reply ? &command->args : nullptr);
    Reply reply = invoke_handler(*command, bound, ctx);
    if (reply.is_later()) return kReplyUnknown;
    const size_t bytes = reply.is_ok() ? reply.text_size() : 0;
    channel->send(std::move(reply));
    return bytes;
  };
  switch (command->mode) {
    case RunMode::Sync: run(); break;
    case RunMode::Task: shell.spawn_task(std::move(run)); break;
    case RunMode::Heavy: heavy_lane().submit(shell, std::move(run)); break;
  }
  return true;
}

}  // namespace tamrix::lib
