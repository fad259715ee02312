// The large replies the shell keeps for the page to fetch: served whole in
// pieces, and not kept for ever when the page never comes for them.
#include "lib/fetched_replies.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using tamrix::lib::FetchedReplies;

// Each piece goes to the page as a string of its own, so none may end inside
// a character; the page asks for them by number, several at once.
TEST(FetchedReplies, PiecesAreWholeCharactersAndRebuildTheTextAndTheLastOneDropsIt) {
  const std::string text = "abc\u00e9d\U0001F680e\u00f6";  // a b c é d 🚀 e ö: 1 1 1 2 1 4 1 2 bytes, cuts at 4, 8, 12
  FetchedReplies replies;
  replies.put("t", text, 0);
  ASSERT_EQ(FetchedReplies::piece_count(text.size(), 4), 4u);
  std::vector<std::string> pieces;
  for (size_t k = 0; k < 4; ++k) {
    auto piece = replies.take_piece("t", k, 4, 1);
    ASSERT_TRUE(piece) << k;
    pieces.push_back(*piece);
  }
  EXPECT_EQ(pieces, (std::vector<std::string>{"abc", "\u00e9d", "\U0001F680e", "\u00f6"}));
  EXPECT_EQ(replies.count(), 0u);
  EXPECT_EQ(replies.bytes(), 0u);
  EXPECT_FALSE(replies.take_piece("t", 0, 4, 2));
  replies.put("u", "xy", 0);
  EXPECT_FALSE(replies.take_piece("u", 1, 4, 0));  // past the last
  EXPECT_FALSE(replies.take_piece("v", 0, 4, 0));
  EXPECT_EQ(replies.take_piece("u", 0, 8, 0), "xy");
}

// Before, twenty replies of 9.4 MB that the page never fetched stayed in the
// main process until the page reloaded (84 MB grew to 347 MB).
TEST(FetchedReplies, UnfetchedRepliesGoAfterTheirLifeOrPastTheBound) {
  FetchedReplies replies({.life_ms = 1000, .bytes = 25});
  for (int i = 0; i < 5; ++i) replies.put("r" + std::to_string(i), std::string(10, 'x'), i);
  // Past 25 bytes the oldest went: r3 and r4 are left.
  EXPECT_EQ(replies.count(), 2u);
  EXPECT_EQ(replies.bytes(), 20u);
  EXPECT_FALSE(replies.take_piece("r2", 0, 4, 5));
  // A reply being fetched is touched by each piece and outlives one that waits.
  EXPECT_EQ(replies.take_piece("r3", 0, 4, 900), "xxxx");
  EXPECT_TRUE(replies.drop_stale(1500));
  EXPECT_FALSE(replies.take_piece("r4", 0, 4, 1500));
  EXPECT_EQ(replies.take_piece("r3", 1, 4, 1500), "xxxx");
  EXPECT_FALSE(replies.drop_stale(2500));
  EXPECT_EQ(replies.bytes(), 0u);
  // One reply larger than the bound by itself stays to be fetched.
  replies.put("big", std::string(40, 'y'), 3000);
  EXPECT_EQ(replies.count(), 1u);
  EXPECT_EQ(replies.take_piece("big", 0, 64, 3000), std::string(40, 'y'));
}
