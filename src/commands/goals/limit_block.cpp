#include "commands/goals/limit_block.h"

namespace tamrix::commands::goals {

Json limit_block_to_json(const LimitBlock& b) {
  Json j = Json::object();
  j["goal"] = goal_to_json(b.goal);
  j["progress"] = progress_to_json(b.progress);
  j["appName"] = b.app_name;
  j["bundleId"] = b.bundle_id;
  if (b.sub_app) j["subApp"] = *b.sub_app;
  return j;
}

}  // namespace tamrix::commands::goals
