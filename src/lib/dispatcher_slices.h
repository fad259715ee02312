#pragma once
// Where a large reply's JSON text may be cut so that the page parses it a
// slice at a time, giving its event loop a turn between slices: one parse of
// a year's timeline held the page's only thread for seconds, and every reply
// that arrived meanwhile waited behind it.
//
// The plan is JSON text of byte offsets [a, b) into the reply's text:
//   [0, a, b]            a value: the text from a to b
//   [1, [part, …]]       an array; a part is a plan of one element, or
//                        [3, a, b]: several elements, written "x, y, z"
//   [2, [part, …]]       an object; a part is [4, a, b]: several members,
//                        written "\"k\": v, …", or [5, ka, kb, plan]: one
//                        member whose key is the JSON string from ka to kb
// Every slice but a long string or number is at most `slice_bytes` long
// (plus the spaces around it). For example, with slice_bytes 8:
//   {"a": [1, 2, 3, 4, 5], "b": 0}  →  [2,[[5,1,4,[1,[[3,7,14],[3,16,20]]]],[4,23,29]]]
#include <cstddef>
#include <string>
#include <string_view>

namespace tamrix::lib {

// What the page cuts a large reply into; one slice parses in a few ms.
inline constexpr size_t kReplySliceBytes = 32 * 1024;

// The plan of `json`; a text that does not read as one JSON value is one
// slice, [0, 0, size], and the page's parse refuses it as before.
std::string reply_slice_plan(std::string_view json, size_t slice_bytes = kReplySliceBytes);

}  // namespace tamrix::lib
