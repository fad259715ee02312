#include "types/defaults/resolution.h"

#include <gtest/gtest.h>

#include "support/clock.h"
#include "support/test_state.h"
#include "types/defaults/category_cache.h"
#include "unit/types/defaults/defaults_env.h"

using namespace tamrix;
using namespace tamrix::types::defaults;

namespace {

// A database with overrides, the built-in tables and a clock that moves only
// when told to.
struct ResolutionFixture : ::testing::Test {
  testkit::DefaultsEnv env;
  testkit::TestApp app;
  std::shared_ptr<support::ManualClock> clock = std::make_shared<support::ManualClock>(1'700'000'000'000, 5'000'000);

  ResolutionFixture() { support::set_clock(clock); }
  ~ResolutionFixture() override { support::set_clock(nullptr); }

  void set_override(const std::string& bundle, std::optional<std::string> sub_app, const std::string& category) {
    auto conn = app.state->get_connection();
    auto del = conn->prepare(sub_app ? "DELETE FROM app_categories WHERE bundle_id = ?1 AND sub_app = ?2"
                                     : "DELETE FROM app_categories WHERE bundle_id = ?1 AND sub_app IS NULL");
    del.bind(1, bundle);
    if (sub_app) del.bind(2, *sub_app);
    del.exec();
    auto ins = conn->prepare(
        "INSERT INTO app_categories (bundle_id, app_name, category, sub_app, updated_at) VALUES (?1, ?1, ?2, ?3, 0)");
    ins.bind(1, bundle);
    ins.bind(2, category);
    if (sub_app) ins.bind(3, *sub_app);
    else ins.bind(3);
    ins.exec();
  }

  std::string resolve(const std::string& bundle, std::optional<std::string> sub_app = std::nullopt) {
    return resolve_category(app.state->categories, *app.state->pool, bundle, sub_app);
  }
};

}  // namespace

TEST_F(ResolutionFixture, SourcesAnswerInOrderOverridesThenTablesThenGuess) {
  set_override("com.apple.Terminal", std::nullopt, "My Tools");
  set_override("com.google.Chrome", "youtube.com", "Learning");
  set_override("com.google.Chrome", "", "Blank");
  set_override("com.example.OnlySub", "proj", "Design");
  {
    // An unreadable sub-application row counts as no row.
    auto conn = app.state->get_connection();
    conn->execute(
        "INSERT INTO app_categories (bundle_id, app_name, category, sub_app, updated_at) "
        "VALUES ('com.apple.Terminal', 'T', X'00', 'blob', 0)");
  }
  struct Case {
    const char* bundle;
    std::optional<std::string> sub_app;
    const char* expected;
  };
  const Case cases[] = {
      {"com.apple.Terminal", std::nullopt, "My Tools"},  // override text passed on unchanged
      {"com.apple.Terminal", "some-project", "My Tools"},  // no sub row: the application's override
      {"com.apple.Terminal", "blob", "My Tools"},
      {"com.google.Chrome", "youtube.com", "Learning"},  // sub override beats the domain row
      {"com.google.Chrome", "", "Blank"},  // the empty text is still queried
      {"com.google.Chrome", "github.com", "Development"},  // domain table for a browser
      {"com.google.Chrome", "www.google.com", "Search"},
      {"com.google.Chrome", "m.youtube.com", "Entertainment"},  // last two labels
      {"com.google.Chrome", "unknown.example", "Browsers"},  // the browser's own row
      {"com.google.Chrome", std::nullopt, "Browsers"},
      {"com.microsoft.VSCode", "youtube.com", "Development"},  // an IDE never reads domain rows
      {"com.example.mailer", "youtube.com", "Communication"},  // not a browser: guess
      {"com.example.OnlySub", "proj", "Design"},
      {"com.example.OnlySub", std::nullopt, "Other"},  // sub rows do not answer for the app
      {"com.apple.finder", std::nullopt, "Utilities"},
  };
  for (const auto& c : cases) {
    app.state->categories.write()->clear();
    EXPECT_EQ(resolve(c.bundle, c.sub_app), c.expected) << c.bundle << " / " << c.sub_app.value_or("(none)");
  }
  EXPECT_EQ(default_category_for("com.apple.Terminal", std::nullopt), "Development");  // no overrides here
  EXPECT_EQ(default_category_for("com.google.Chrome", "youtube.com"), "Entertainment");
}

TEST_F(ResolutionFixture, CachedAnswersHoldUntilExactlyTheExpiryInstant) {
  set_override("com.example.App", std::nullopt, "Design");
  EXPECT_EQ(resolve("com.example.App"), "Design");
  set_override("com.example.App", std::nullopt, "Gaming");
  clock->advance(CategoryCache::kEntryLifetimeMs - 1);
  EXPECT_EQ(resolve("com.example.App"), "Design");  // a hit, and it does not extend the entry
  clock->advance(1);
  EXPECT_EQ(resolve("com.example.App"), "Gaming");  // the expiry instant itself misses
  // Only the monotonic clock counts: moving the wall clock changes nothing.
  set_override("com.example.App", std::nullopt, "Social");
  clock->set_now(clock->now_ms() + 10 * CategoryCache::kEntryLifetimeMs);
  EXPECT_EQ(resolve("com.example.App"), "Gaming");
}

TEST_F(ResolutionFixture, InvalidationDropsOnlyItsOwnKey) {
  set_override("com.google.Chrome", std::nullopt, "Research");
  EXPECT_EQ(resolve("com.google.Chrome"), "Research");
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Research");
  set_override("com.google.Chrome", std::nullopt, "Work");
  invalidate_category_cache(app.state->categories, "com.google.Chrome", std::nullopt);
  EXPECT_EQ(resolve("com.google.Chrome"), "Work");
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Research");  // stays until it expires
  // The empty sub-application shares the key of the application alone.
  EXPECT_EQ(category_cache_key("com.google.Chrome", ""), "com.google.Chrome");
  EXPECT_EQ(category_cache_key("com.google.Chrome", "a.com"), "com.google.Chrome:a.com");
  invalidate_category_cache(app.state->categories, "com.google.Chrome", "");
  EXPECT_EQ(resolve("com.google.Chrome", "unknown.example"), "Research");
  EXPECT_EQ(resolve("com.google.Chrome"), "Work");
}

// Each application state keeps its own answers: one shared by the whole
// process gave a second database the first one's override.
TEST_F(ResolutionFixture, AnotherDatabaseNeverGetsThisOnesAnswers) {
  set_override("com.apple.Terminal", std::nullopt, "My Tools");
  EXPECT_EQ(resolve("com.apple.Terminal"), "My Tools");
  testkit::TestApp other;
  EXPECT_EQ(resolve_category(other.state->categories, *other.state->pool, "com.apple.Terminal", std::nullopt),
            "Development");
}

TEST(CategoryResolutionPool, AHitNeedsNoConnectionAndAMissWithoutOneChangesNothing) {
  testkit::DefaultsEnv env;
  database::PoolConfig config;
  config.max_size = 1;
  config.connection_timeout = std::chrono::milliseconds(50);
  testkit::TestApp app(config);
  EXPECT_EQ(resolve_category(app.state->categories, *app.state->pool, "com.apple.Terminal", std::nullopt), "Development");
  auto held = app.state->get_connection();
  EXPECT_EQ(resolve_category(app.state->categories, *app.state->pool, "com.apple.Terminal", std::nullopt), "Development");
  try {
    resolve_category(app.state->categories, *app.state->pool, "com.apple.finder", std::nullopt);
    ADD_FAILURE() << "resolved without a connection";
  } catch (const database::DbError& e) {
    EXPECT_STREQ(e.what(), "Failed to get connection from pool");
  }
}

TEST(CategoryCacheRules, AFullCacheDropsExpiredEntriesThenTheEarliestQuarter) {
  auto fill = [](CategoryCache& cache, int n, int64_t first_store, int64_t step) {
    for (int i = 0; i < n; ++i) cache.store("k" + std::to_string(i), "Other", first_store + i * step);
  };
  {
    CategoryCache cache;
    fill(cache, 499, 0, 1);
    cache.store("new", "Design", 1000);
    EXPECT_EQ(cache.size(), 500u);  // no purge below the limit
    EXPECT_EQ(cache.find("k0", 1000), "Other");
  }
  {
    CategoryCache cache;
    fill(cache, 500, 0, 1);
    cache.store("new", "Design", 1000);
    EXPECT_EQ(cache.size(), 376u);  // 125 earliest removed, then the new one stored
    EXPECT_FALSE(cache.find("k124", 1000));
    EXPECT_EQ(cache.find("k125", 1000), "Other");
    EXPECT_EQ(cache.find("new", 1000), "Design");
  }
  {
    CategoryCache cache;
    fill(cache, 10, 0, 0);  // these expire at 60 000
    for (int i = 10; i < 500; ++i) cache.store("k" + std::to_string(i), "Other", 30'000);
    cache.store("new", "Design", CategoryCache::kEntryLifetimeMs);
    EXPECT_EQ(cache.size(), 491u);  // only the 10 expired ones went
    EXPECT_FALSE(cache.find("k0", CategoryCache::kEntryLifetimeMs));
  }
  {
    // Replacing a key in a full cache purges too, and never exceeds the limit.
    CategoryCache cache;
    fill(cache, 500, 0, 1);
    cache.store("k499", "Design", 1000);
    EXPECT_EQ(cache.size(), 375u);
    EXPECT_EQ(cache.find("k499", 1000), "Design");
  }
}
