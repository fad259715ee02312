#pragma once
// Large replies waiting, by token, for the page to fetch them in pieces
// from its own scheme. A reply the page never fetches (a call posted past
// the injected bridge, a page that stopped reading) must not stay for the
// page's whole life: one untouched for `life` is dropped, and past `bytes`
// altogether the least recently touched go first.
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tamrix::lib {

class FetchedReplies {
 public:
  struct Limits {
    int64_t life_ms = 30'000;
    size_t bytes = 128u * 1024 * 1024;  // two replies of the largest size sent
  };

  FetchedReplies() : limits_(Limits()) {}
  explicit FetchedReplies(Limits limits) : limits_(limits) {}

  void put(std::string token, std::string text, int64_t now_ms);

  // Piece `index` of a text cut every `piece_bytes` (at least 4), each cut
  // moved back to where a UTF-8 character starts, so that every piece is
  // whole text and the page may ask for several at once; none for an
  // unknown token or an index past the last. The reply is dropped once its
  // last piece is taken.
  std::optional<std::string> take_piece(std::string_view token, size_t index, size_t piece_bytes, int64_t now_ms);
  static size_t piece_count(size_t size, size_t piece_bytes) { return (size + piece_bytes - 1) / piece_bytes; }

  // Drops what has waited too long; answers whether any reply is left.
  bool drop_stale(int64_t now_ms);
  void clear();

  size_t count() const { return by_token_.size(); }
  size_t bytes() const { return bytes_; }

 private:
  struct Entry {
    std::string token, text;
    size_t size = 0;  // of the text as put, which its last piece may take
    int64_t touched_ms = 0;
  };
  using Order = std::list<Entry>;  // least recently touched first

  void erase(Order::iterator it);

  Limits limits_;
  Order order_;
  std::map<std::string, Order::iterator, std::less<>> by_token_;
  size_t bytes_ = 0;
};

}  // namespace tamrix::lib
