#include "commands/export/json_document.h"

namespace tamrix::commands::export_data {
namespace {

// A value's pretty text placed `depth` levels in: every line after its first
// moves right. String values hold no raw line feed, so each one starts a line.
void append_nested(std::string& out, const Json& value, size_t depth) {
  const std::string text = support::to_pretty_json_text(value, 2);
  const std::string indent(depth * 2, ' ');
  size_t from = 0;
  for (size_t at; (at = text.find('\n', from)) != std::string::npos; from = at + 1) {
    out.append(text, from, at + 1 - from);
    out += indent;
  }
  out.append(text, from, std::string::npos);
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
