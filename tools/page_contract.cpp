// Writes the page's side of the commands' declarations as TypeScript: every
// record a command reads or answers (and the events' payloads), the command
// table, each name with its arguments and its reply, and the methods of
// `window.tamrix` that send them.
//
//   tamrix_page_contract <out.ts>
#include <algorithm>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "commands/export/model.h"
#include "event_loops/capture_events.h"
#include "lib/contract.h"
#include "lib/dispatcher.h"
#include "services/blocking/blocking.h"
#include "services/pomodoro_timer/blocking.h"

namespace {

using namespace tamrix;
using lib::FieldShape;
using lib::RecordShapes;

// Records the page receives only as events' payloads.
void add_event_payloads(RecordShapes& s) {
  lib::page_type<event_loops::TabChangedPayload>(s);
  lib::page_type<event_loops::InputPayload>(s);
  lib::page_type<event_loops::ActivityUpdatePayload>(s);
  lib::page_type<services::blocking::LimitBlockedPayload>(s);
  lib::page_type<services::pomodoro_timer::PomodoroBlockedPayload>(s);
  lib::page_type<commands::export_data::ExportProgress>(s);
  // The blocked application's screen writes subApp beside the table (null
  // when there is none); the phase screens leave it out.
  s.records["PomodoroBlockedPayload"].push_back({"subApp", "string", true, false, true, false});
}

struct Member {
  bool optional;
  bool nullable;
};

// What the core writes: a key left out while empty may be missing, one
// written as null is nullable.
Member as_written(const FieldShape& f) {
  return {(f.optional || f.list) && f.omit, f.optional && !f.omit};
}
// What the reader accepts: a key it lets the page leave out is optional, one
// that may be empty takes null.
Member as_read(const FieldShape& f) {
  return {f.optional || f.defaulted || ((f.optional || f.list) && f.omit), f.optional};
}

std::string member_line(const FieldShape& f, Member m) {
  return "  " + f.key + (m.optional ? "?: " : ": ") + f.type + (m.nullable ? " | null" : "") + ";\n";
}

struct Param {
  std::string key;
  std::string type;
  bool required;
};

struct Method {
  std::string command;
  std::vector<Param> params;
};

// namespace -> member -> method
using Methods = std::map<std::string, std::map<std::string, Method>>;

// The command's page methods, or why they cannot be written.
std::string add_methods(Methods& methods, const lib::Command& c, RecordShapes& read) {
  if (c.page.empty() && !c.shell_only)
    return "command " + c.name + " declares no page method and is not marked not_on_page";
  for (const auto& m : c.page) {
    const std::string name(m.method);
    const auto dot = name.find('.');
    if (dot == std::string::npos || name.find('.', dot + 1) != std::string::npos)
      return "command " + c.name + ": page method " + name + " is not namespace.member";
    Method out{c.name, {}};
    for (const auto& key : m.params) {
      const auto arg = std::find_if(c.args.begin(), c.args.end(), [&](const auto& a) { return a.key == key; });
      if (arg == c.args.end())
        return "command " + c.name + ": page method " + name + " sends undeclared " + std::string(key);
      out.params.push_back({std::string(key), arg->type(read), arg->required});
    }
    if (!methods[name.substr(0, dot)].emplace(name.substr(dot + 1), std::move(out)).second)
      return "page method " + name + " declared twice";
  }
  return {};
}

// `(id: number, startDate?: string | null) => call('goals_get_sessions', { id, startDate })`;
// a parameter is optional only when all after it are too.
std::string method_text(const Method& m) {
  std::string params, keys;
  bool rest_optional = true;
  std::vector<std::string> parts(m.params.size());
  for (size_t i = m.params.size(); i-- > 0;) {
    const Param& p = m.params[i];
    rest_optional = rest_optional && !p.required;
    parts[i] = p.key + (p.required        ? ": " + p.type
                        : rest_optional ? "?: " + p.type + " | null"
                                        : ": " + p.type + " | null | undefined");
  }
  for (size_t i = 0; i < parts.size(); ++i) {
    params += (i ? ", " : "") + parts[i];
    keys += (i ? ", " : "") + m.params[i].key;
  }
  return "(" + params + ") => call('" + m.command + "', {" + (keys.empty() ? "" : " " + keys + " ") + "})";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tamrix_page_contract <out.ts>\n";
    return 2;
  }
  const auto& table = lib::command_table();
  auto names = table.names();
  std::sort(names.begin(), names.end());

  RecordShapes written, read;
  std::ostringstream commands;
  Methods methods;
  for (const auto& name : names) {
    const lib::Command& c = *table.find(name);
    if (!c.reply) {
      std::cerr << "command " << name << " declares no reply\n";
      return 1;
    }
    if (auto error = add_methods(methods, c, read); !error.empty()) {
      std::cerr << error << "\n";
      return 1;
    }
    std::string args;
    for (const auto& a : c.args)
      // An optional argument also reads null as absent.
      args += (args.empty() ? "" : "; ") + std::string(a.key) + (a.required ? ": " : "?: ") + a.type(read) +
              (a.required ? "" : " | null");
    commands << "  " << name << ": { args: " << (args.empty() ? "Record<string, never>" : "{ " + args + " }")
             << "; reply: " << c.reply(written) << " };\n";
  }
  add_event_payloads(written);

  std::ostringstream out;
  out << "// generated by tamrix_page_contract from the commands' declarations in src/: do not edit.\n"
         "// `cmake --build build --target page_contract` writes it again.\n\n";
  auto aliases = written.aliases;
  aliases.insert(read.aliases.begin(), read.aliases.end());
  for (const auto& [name, type] : aliases) out << "export type " << name << " = " << type << ";\n";
  if (!aliases.empty()) out << "\n";

  std::set<std::string> all;
  for (const auto& [name, _] : written.records) all.insert(name);
  for (const auto& [name, _] : read.records) all.insert(name);
  for (const auto& name : all) {
    const bool out_side = written.records.contains(name), in_side = read.records.contains(name);
    const auto& fields = out_side ? written.records.at(name) : read.records.at(name);
    out << "export interface " << name << " {\n";
    for (const auto& f : fields) {
      Member m = out_side ? as_written(f) : as_read(f);
      if (out_side && in_side) {
        // Sent both ways: the page must send what the reader needs and
        // expect what the writer leaves out.
        const Member r = as_read(f);
        if (m.optional && !r.optional) {
          std::cerr << name << "." << f.key << ": left out when written, required when read\n";
          return 1;
        }
        m.nullable = m.nullable || r.nullable;
      }
      out << member_line(f, m);
    }
    out << "}\n\n";
  }
  out << "// Each command's arguments (a key marked ? may be left out) and the value it answers.\n"
         "export interface Commands {\n"
      << commands.str() << "}\n\nexport type CommandName = keyof Commands;\n\n"
      << "export const COMMAND_NAMES: readonly CommandName[] = [\n";
  for (const auto& name : names) out << "  '" << name << "',\n";
  out << "];\n\n"
         "// How window.tamrix (../lib/api.ts) sends a command.\n"
         "export type CommandCall = <K extends CommandName>(command: K, args: Commands[K]['args']) => "
         "Promise<Commands[K]['reply']>;\n\n"
         "// The methods of window.tamrix that send a command, by namespace, each taking the\n"
         "// command's arguments in order.\n"
         "export function commandMethods(call: CommandCall) {\n  return {\n";
  for (const auto& [ns, members] : methods) {
    out << "    " << ns << ": {\n";
    for (const auto& [member, m] : members) out << "      " << member << ": " << method_text(m) << ",\n";
    out << "    },\n";
  }
  out << "  };\n}\n\n"
         "// The same methods as data, for the tests that call each one.\n"
         "export interface CommandMethod {\n"
         "  method: string;\n"
         "  command: CommandName;\n"
         "  params: { key: string; type: string; required: boolean }[];\n"
         "}\n\n"
         "export const COMMAND_METHODS: readonly CommandMethod[] = [\n";
  for (const auto& [ns, members] : methods)
    for (const auto& [member, m] : members) {
      out << "  { method: '" << ns << "." << member << "', command: '" << m.command << "', params: [";
      for (size_t i = 0; i < m.params.size(); ++i)
        out << (i ? ", " : "") << "{ key: '" << m.params[i].key << "', type: '" << m.params[i].type
            << "', required: " << (m.params[i].required ? "true" : "false") << " }";
      out << "] },\n";
    }
  out << "];\n";

  std::ofstream file(argv[1], std::ios::binary);
  file << out.str();
  if (!file.flush()) {
    std::cerr << "cannot write " << argv[1] << "\n";
    return 1;
  }
  return 0;
}
