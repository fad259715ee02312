#pragma once
// The refusal of a reply past the bound (kMaxReplyBytes in dispatcher.h),
// for a handler that gives up on a text before it is whole.
#include <cstddef>
#include <string>

namespace tamrix::lib {

// "Reply too large (N MB, at most M MB): choose a shorter range"; a
// `projected` size, for a text given up before it was whole, reads "about N MB".
std::string reply_too_large_text(size_t bytes, size_t limit, bool projected = false);

}  // namespace tamrix::lib
