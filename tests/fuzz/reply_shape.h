#pragma once
// Whether a reply is what its command declares: the page's type of the value
// (as the contract writes it) held against the JSON the command answered.
#include <optional>
#include <string>

#include "lib/contract.h"
#include "support/json.h"

namespace tamrix::fuzz {

// Nothing when `value` fits `type`, else where and how it does not.
std::optional<std::string> reply_shape_fault(const lib::RecordShapes& shapes, const std::string& type,
                                             const Json& value);

}  // namespace tamrix::fuzz
