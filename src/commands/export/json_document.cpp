#include "commands/export/json_document.h"

#include "commands/export/helpers.h"
#include "support/record_text.h"

namespace tamrix::commands::export_data {
namespace {

// Everything before the first day, with the opening of a list that has any.
template <class Sink>
void write_head(Sink& sink, const ExportData& data, bool has_days) {
  support::PrettyWriter writer(sink);
  sink.put("{\n  \"meta\": ");
  writer.write(data.meta, 1);
  sink.put(",\n  \"summary\": ");
  writer.write(data.summary, 1);
  sink.put(",\n  \"days\": ");
  sink.put(has_days ? "[\n" : "[]");
}

template <class Sink>
void write_day(Sink& sink, support::PrettyWriter<Sink>& writer, const DayExport& day, bool first) {
  sink.put(first ? "    " : ",\n    ");
  writer.write(day, 2);
}

template <class Sink>
void write_tail(Sink& sink, bool has_days) {
  sink.put(has_days ? "\n  ]\n}" : "\n}");
}

}  // namespace

std::string render_json_document(const ExportData& data) {
  std::string out;
  support::PlainText sink{out};
  support::PrettyWriter writer(sink);
  write_head(sink, data, !data.days.empty());
  for (size_t i = 0; i < data.days.size(); ++i) write_day(sink, writer, data.days[i], i == 0);
  write_tail(sink, !data.days.empty());
  return out;
}

template <class Sink>
void StreamedJsonDocument::write_day_on(Sink sink, const DayExport& day) {
  support::PrettyWriter writer(sink);
  write_day(sink, writer, day, days_ == 0);
}

void StreamedJsonDocument::add_day(const DayExport& day) {
  if (form_ == Form::Quoted) write_day_on(support::QuotedText{body_}, day);
  else write_day_on(support::PlainText{body_}, day);
  ++days_;
  reserve_for_days(body_, days_, total_days_);
}

size_t StreamedJsonDocument::projected_size() const { return projected_text_size(body_.size(), days_, total_days_); }

std::string StreamedJsonDocument::finish(const ExportData& data) {
  std::string head;
  if (form_ == Form::Quoted) {
    head = "\"";
    support::QuotedText head_sink{head};
    write_head(head_sink, data, days_ > 0);
    support::QuotedText sink{body_};
    write_tail(sink, days_ > 0);
    body_ += '"';
  } else {
    support::PlainText head_sink{head};
    write_head(head_sink, data, days_ > 0);
    support::PlainText sink{body_};
    write_tail(sink, days_ > 0);
  }
  body_.insert(0, head);
  return std::move(body_);
}

}  // namespace tamrix::commands::export_data
