#include "lib/dispatcher.h"

#include <fmt/format.h>

#include "database/pool.h"
#include "shell/shell.h"
#include "support/log.h"

namespace tamrix::lib {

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

std::variant<CallMessage, std::string> read_call_message(std::string_view text) {
  auto parsed = support::parse_strict(text);
  if (!parsed.value) return "Invalid command call: " + parsed.error;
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
