#include "lib/fetched_replies.h"

#include <algorithm>

namespace tamrix::lib {

void FetchedReplies::put(std::string token, std::string text, int64_t now_ms) {
  if (auto it = by_token_.find(token); it != by_token_.end()) erase(it->second);
  drop_stale(now_ms);
  bytes_ += text.size();
  const size_t size = text.size();
  order_.push_back({token, std::move(text), size, now_ms});
  by_token_.emplace(std::move(token), std::prev(order_.end()));
  // The newest stays even alone past the bound: the dispatcher has bounded it.
  while (bytes_ > limits_.bytes && order_.size() > 1) erase(order_.begin());
}

std::optional<std::string> FetchedReplies::take_piece(std::string_view token, size_t index, size_t piece_bytes,
                                                      int64_t now_ms) {
  auto found = by_token_.find(token);
  if (found == by_token_.end() || piece_bytes < 4) return std::nullopt;
  auto it = found->second;
  const std::string& text = it->text;
  if (index >= piece_count(text.size(), piece_bytes)) return std::nullopt;
  const auto cut = [&](size_t at) {
    if (at >= text.size()) return text.size();
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;  // 10xxxxxx continues a character
    return at;
  };
  const size_t start = cut(index * piece_bytes), end = std::max(start, cut((index + 1) * piece_bytes));
  if (end == text.size()) {
    std::string last = start == 0 ? std::move(it->text) : text.substr(start);
    erase(it);
    return last;
  }
  it->touched_ms = now_ms;
  order_.splice(order_.end(), order_, it);
  return text.substr(start, end - start);
}

bool FetchedReplies::drop_stale(int64_t now_ms) {
  while (!order_.empty() && now_ms - order_.front().touched_ms >= limits_.life_ms) erase(order_.begin());
  return !order_.empty();
}

void FetchedReplies::clear() {
  by_token_.clear();
  order_.clear();
  bytes_ = 0;
}

void FetchedReplies::erase(Order::iterator it) {
  bytes_ -= it->size;
  by_token_.erase(it->token);
  order_.erase(it);
}

}  // namespace tamrix::lib
