#include "commands/export/json_document.h"

namespace tamrix::commands::export_data {
namespace {

// A value's pretty text written straight onto `out` as it stands `depth`
// levels in, with the same text support::to_pretty_json_text gives.
void append_nested(std::string& out, const Json& value, unsigned depth) {
  nlohmann::detail::serializer<Json> writer(nlohmann::detail::output_adapter<char>(out), ' ',
                                            Json::error_handler_t::replace);
  writer.dump(value, true, false, 2, depth * 2);
}

}  // namespace

std::string render_json_document(const ExportData& data) {
  std::string out = "{\n  \"meta\": ";
  append_nested(out, support::to_json(data.meta), 1);
  out += ",\n  \"summary\": ";
  append_nested(out, support::to_json(data.summary), 1);
  out += ",\n  \"days\": ";
  if (data.days.empty()) {
    out += "[]";
  } else {
    out += "[\n";
    for (size_t i = 0; i < data.days.size(); ++i) {
      // Room for the whole document, projected from the first day and given
      // generously: unused capacity is never touched, while each regrowth of
      // a large text copies it into fresh memory.
      if (i == 1) out.reserve(out.size() * data.days.size() * 2 + 4096);
      out += "    ";
      append_nested(out, support::to_json(data.days[i]), 2);
      out += i + 1 < data.days.size() ? ",\n" : "\n";
    }
    out += "  ]";
  }
  out += "\n}";
  return out;
}

}  // namespace tamrix::commands::export_data
