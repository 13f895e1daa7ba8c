// The compact stores of the run's keys: what was given is found, exactly,
// and nothing else, however many are given and however long.
#include "install/keyed.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(KeySetTest, FindsExactlyTheKeysGiven) {
  KeySet keys{"SUB/FOO.C", "FOO.C"};
  for (int i = 0; i < 3000; ++i) keys.insert("F" + std::to_string(i) + ".C");
  EXPECT_EQ(keys.count("FOO.C"), 1u);
  EXPECT_EQ(keys.count("SUB/FOO.C"), 1u);
  EXPECT_EQ(keys.count("F2999.C"), 1u);
  // Prefixes, longer names and the empty key are other keys.
  EXPECT_EQ(keys.count("FOO."), 0u);
  EXPECT_EQ(keys.count("FOO.CNV"), 0u);
  EXPECT_EQ(keys.count("F3000.C"), 0u);
  EXPECT_EQ(keys.count(""), 0u);
  // A key given after the first question is found too.
  keys.insert("LATE.C");
  EXPECT_EQ(keys.count("LATE.C"), 1u);
  EXPECT_EQ(KeySet{}.count("FOO.C"), 0u);
}

TEST(BackupsMadeTest, KnowsEachBackupByItsKeyAndByWhatItIs) {
  BackupsMade made;
  EXPECT_EQ(made.FromAt("FOO.BAK"), std::nullopt);
  EXPECT_EQ(made.FromIdentity({1, 2}), std::nullopt);
  // Enough to grow the tables several times; every tenth without an
  // identity, as a backup only predicted under -l.
  for (std::uint64_t i = 0; i < 5000; ++i) {
    std::optional<BackupsMade::Identity> id;
    if (i % 10 != 0) id = BackupsMade::Identity{7, 100 + i};
    made.Note("F" + std::to_string(i) + ".BAK", "F" + std::to_string(i) + ".C", id);
  }
  for (std::uint64_t i = 0; i < 5000; i += 499) {
    EXPECT_EQ(made.FromAt("F" + std::to_string(i) + ".BAK"), "F" + std::to_string(i) + ".C");
    std::optional<std::string> by_identity = made.FromIdentity({7, 100 + i});
    EXPECT_EQ(by_identity, i % 10 != 0 ? std::optional<std::string>("F" + std::to_string(i) + ".C") : std::nullopt);
  }
  EXPECT_EQ(made.FromAt("F5000.BAK"), std::nullopt);
  EXPECT_EQ(made.FromIdentity({8, 101}), std::nullopt);
  EXPECT_EQ(made.FromIdentity({7, 99}), std::nullopt);
}

TEST(BackupsMadeTest, TheLaterFileOfAKeyOrIdentityNotedAgainCounts) {
  BackupsMade made;
  made.Note("FOO.BAK", "FOO.C", BackupsMade::Identity{1, 10});
  made.Note("FOO.BAK", "FOO.H", std::nullopt);
  made.Note("BAR.BAK", "BAR.C", BackupsMade::Identity{1, 10});
  EXPECT_EQ(made.FromAt("FOO.BAK"), "FOO.H");
  EXPECT_EQ(made.FromIdentity({1, 10}), "BAR.C");
  EXPECT_EQ(made.FromAt("BAR.BAK"), "BAR.C");
}

TEST(BackupsMadeTest, KeepsTextsOfAnyLength) {
  BackupsMade made;
  std::string long_key(70000, 'K');
  std::string long_name(200000, 'N');
  made.Note(long_key, "SHORT.C", std::nullopt);
  made.Note("SHORT.BAK", long_name, BackupsMade::Identity{3, 4});
  // Many short texts after the long ones, across several blocks.
  for (int i = 0; i < 20000; ++i) made.Note("K" + std::to_string(i), std::string(40, 'a' + i % 26), std::nullopt);
  EXPECT_EQ(made.FromAt(long_key), "SHORT.C");
  EXPECT_EQ(made.FromAt(long_key.substr(1)), std::nullopt);
  EXPECT_EQ(made.FromIdentity({3, 4}), long_name);
  EXPECT_EQ(made.FromAt("K19999"), std::string(40, 'a' + 19999 % 26));
}

}  // namespace
