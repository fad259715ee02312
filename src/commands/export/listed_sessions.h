#pragma once
// Which rows a day's session list shows. A browser's minutes are recorded
// twice, as its "app" row and its tab rows, and an IDE's as its "app" row and
// its project rows; the list shows each minute once, as the day's totals count
// it: the rows that count time stay, the others are left out.
//
// What a left-out row carried is not lost: each of its events goes to the
// listed row of the same application open at the event's time, or else to the
// next one that starts while the left-out row is still open (a tab row starts
// a moment after its browser's row, or after a page without an address), with
// its keys and clicks. An event no
// listed row takes stays out of the list; the day's sums count it still.
//
//   app Chrome 09:00-10:00 (app_activated 09:00, 12 keys 09:05)
//   tab github.com 09:00:01-09:30, tab youtube.com 09:30-10:00
//     → tab github.com 09:00:01-09:30 with both events and 12 more keys,
//       tab youtube.com 09:30-10:00
#include <vector>

#include "commands/export/model.h"

namespace tamrix::commands::export_data {

// `listed` in start order; `left_out` any order. The listed rows' events stay
// in timestamp order.
void hand_over_events(std::vector<SessionExport>& listed, std::vector<SessionExport> left_out);

}  // namespace tamrix::commands::export_data
