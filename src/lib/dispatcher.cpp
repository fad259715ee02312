#include "lib/dispatcher.h"

#include <fmt/format.h>

#include "database/pool.h"
#include "shell/shell.h"
#include "support/log.h"

namespace tamrix::lib {
namespace {

std::string type_error(const Json& v, std::string_view expected) {
  return fmt::format("invalid type: {}, expected {}", support::describe_value(v), expected);
}

// An integer that does not fit is an invalid value, anything else a wrong type.
std::string integer_error(const Json& v, std::string_view expected) {
  if (v.is_number_integer() || v.is_number_unsigned())
    return fmt::format("invalid value: {}, expected {}", support::describe_value(v), expected);
  return type_error(v, expected);
}

}  // namespace

ReplyChannel::~ReplyChannel() {
  if (!sent_.exchange(true) && send_) send_(Reply::fail("command ended without a reply"));
}

void ReplyChannel::send(Reply reply) {
  if (sent_.exchange(true)) return;
  if (send_) send_(std::move(reply));
}

BindError Args::invalid(std::string_view key, std::string_view reason) const {
  return BindError(fmt::format("invalid args `{}` for command `{}`: {}", key, command_, reason));
}

const Json* Args::find(std::string_view key) const {
  if (!object_.is_object()) return nullptr;
  auto it = object_.find(std::string(key));
  return it == object_.end() ? nullptr : &*it;
}

template <>
bool Args::convert<bool>(std::string_view key, const Json& v) const {
  if (!v.is_boolean()) throw invalid(key, type_error(v, "a boolean"));
  return v.get<bool>();
}

template <>
int32_t Args::convert<int32_t>(std::string_view key, const Json& v) const {
  if (auto x = support::as_i32(v)) return *x;
  throw invalid(key, integer_error(v, "i32"));
}

template <>
int64_t Args::convert<int64_t>(std::string_view key, const Json& v) const {
  if (auto x = support::as_i64(v)) return *x;
  throw invalid(key, integer_error(v, "i64"));
}

template <>
uint32_t Args::convert<uint32_t>(std::string_view key, const Json& v) const {
  if (auto x = support::as_u32(v)) return *x;
  throw invalid(key, integer_error(v, "u32"));
}

template <>
uint64_t Args::convert<uint64_t>(std::string_view key, const Json& v) const {
  if (auto x = support::as_u64(v)) return *x;
  throw invalid(key, integer_error(v, "u64"));
}

template <>
double Args::convert<double>(std::string_view key, const Json& v) const {
  if (!v.is_number()) throw invalid(key, type_error(v, "f64"));
  return v.get<double>();
}

template <>
std::string Args::convert<std::string>(std::string_view key, const Json& v) const {
  if (!v.is_string()) throw invalid(key, type_error(v, "a string"));
  return v.get<std::string>();
}

template <>
Json Args::convert<Json>(std::string_view, const Json& v) const {
  return v;
}

template <>
std::vector<std::string> Args::convert<std::vector<std::string>>(std::string_view key, const Json& v) const {
  if (!v.is_array()) throw invalid(key, type_error(v, "a sequence"));
  std::vector<std::string> out;
  for (const auto& item : v) {
    if (!item.is_string()) throw invalid(key, type_error(item, "a string"));
    out.push_back(item.get<std::string>());
  }
  return out;
}

template <>
std::vector<int64_t> Args::convert<std::vector<int64_t>>(std::string_view key, const Json& v) const {
  if (!v.is_array()) throw invalid(key, type_error(v, "a sequence"));
  std::vector<int64_t> out;
  for (const auto& item : v) {
    auto x = support::as_i64(item);
    if (!x) throw invalid(key, integer_error(item, "i64"));
    out.push_back(*x);
  }
  return out;
}

template <>
std::vector<int32_t> Args::convert<std::vector<int32_t>>(std::string_view key, const Json& v) const {
  if (!v.is_array()) throw invalid(key, type_error(v, "a sequence"));
  std::vector<int32_t> out;
  for (const auto& item : v) {
    auto x = support::as_i32(item);
    if (!x) throw invalid(key, integer_error(item, "i32"));
    out.push_back(*x);
  }
  return out;
}

void CommandTable::add(std::string name, RunMode mode, Handler handler) {
  auto key = name;
  commands_.insert_or_assign(std::move(key), Command{std::move(name), mode, std::move(handler)});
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
  return fmt::format("Command {} not found", name);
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

bool dispatch(const CommandTable& table, CommandCall call, shell::Shell& shell, AppState* state,
              platform::Platform* platform) {
  const Command* command = table.find(call.name);
  if (!command) return false;
  auto channel = std::make_shared<ReplyChannel>(std::move(call.reply));
  auto run = [command, channel, state, &shell, platform, name = call.name, args = std::move(call.args),
              window = std::move(call.window)]() mutable {
    CommandContext ctx{state, &shell, std::move(window), channel, platform};
    Args bound(std::move(name), std::move(args));
    Reply reply = invoke_handler(*command, bound, ctx);
    if (!reply.is_later()) channel->send(std::move(reply));
  };
  if (command->mode == RunMode::Sync) {
    run();
  } else {
    shell.spawn_task(std::move(run));
  }
  return true;
}

}  // namespace tamrix::lib
