#pragma once
// An application target as goals and category overrides key it: a bundle id
// and an optional sub-target. The maps look keys up by view as well, so a
// row being read needs no copy.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace tamrix::services::goals {

// (bundle id, sub-target); an absent sub-target is the whole application and
// an empty one is a key of its own.
struct AppTargetKey {
  std::string bundle_id;
  std::optional<std::string> sub_target;
  bool operator==(const AppTargetKey&) const = default;
};

// The same key over text held elsewhere (a row being read), so look-ups
// need no copy.
struct AppTargetView {
  std::string_view bundle_id;
  std::optional<std::string_view> sub_target;
  bool operator==(const AppTargetView&) const = default;
};

AppTargetView view_of(const AppTargetKey& key);
inline AppTargetView view_of(const AppTargetView& view) { return view; }

struct AppTargetKeyHash {
  using is_transparent = void;
  size_t operator()(const AppTargetView& k) const;
  size_t operator()(const AppTargetKey& k) const { return (*this)(view_of(k)); }
};

struct AppTargetKeyEqual {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return view_of(a) == view_of(b);
  }
};

template <class V>
using AppTargetMap = std::unordered_map<AppTargetKey, V, AppTargetKeyHash, AppTargetKeyEqual>;

}  // namespace tamrix::services::goals
