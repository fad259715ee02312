// The dispatcher's one table, made here: only the commands know them all.
#include "commands/registry.h"
#include "lib/dispatcher.h"

namespace tamrix::lib {

const CommandTable& command_table() {
  static const CommandTable table = [] {
    CommandTable t;
    commands::register_all(t);
    return t;
  }();
  return table;
}

}  // namespace tamrix::lib
