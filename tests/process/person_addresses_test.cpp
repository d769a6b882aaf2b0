#include "process/person_addresses.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/record_index.h"
#include "test_util.h"

namespace kinloom {
namespace {

bool SafeName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
  });
}

TEST(PersonAddresses, NamesOfEachKindOfKey) {
  struct Case {
    RecordKey key;
    std::string path;
  };
  const std::vector<Case> cases = {
      {{"", "I1234", 0}, "i1234"},
      {{"", "i1", 0}, "i1-"},  // lower case in the key: hashed
      {{"", "CON", 0}, "con-"},
      {{"", "<script>", 0}, "script-"},
      {{"", "Жан", 0}, "x-"},
      {{"A1B2-C3D4", "I1", 0}, "u_a1b2-c3d4-"},
      {{"0F8E2C", "I1", 0}, "u_0f8e2c"},
      {{"", "", 4}, "n_5"},
  };
  for (const Case& c : cases) {
    const std::string name = RecordPageName(c.key);
    EXPECT_TRUE(SafeName(name)) << name;
    if (c.path.back() == '-') {
      EXPECT_EQ(name.substr(0, c.path.size()), c.path) << c.key.xref;
      EXPECT_EQ(name.size(), c.path.size() + 8) << name;
    } else {
      EXPECT_EQ(name, c.path);
    }
  }
  const std::string path = PersonPagePath({"", "I1234", 0});
  EXPECT_EQ(path.substr(0, 7), "people/");
  EXPECT_EQ(path.size(), std::string("people/000/i1234.htm").size());
  EXPECT_EQ(path.substr(10), "/i1234.htm");
  EXPECT_EQ(SourcePagePath({"", "S1", 0}).substr(0, 8), "sources/");
  // A very long identifier is cut, but its hash still tells it apart.
  const std::string a(500, 'A');
  const std::string b = a + "B";
  EXPECT_NE(RecordPageName({"", a, 0}), RecordPageName({"", b, 0}));
  EXPECT_LE(RecordPageName({"", b, 0}).size(), 49U);
}

TEST(PersonAddresses, KeysThatFoldAlikeGetDistinctNames) {
  const std::vector<std::string> keys = {"I1",  "i1",  "I_1", "I-1",  "I 1", "i_1",
                                         "I1_", "_I1", "I@1", "U_I1", "N_1", "n_1"};
  std::set<std::string> names;
  for (const std::string& k : keys) names.insert(RecordPageName({"", k, 0}));
  // A UID and an identifier with the same letters, and unidentified records.
  names.insert(RecordPageName({"I1", "X", 0}));
  names.insert(RecordPageName({"i1", "X", 0}));
  names.insert(RecordPageName({"", "", 0}));
  EXPECT_EQ(names.size(), keys.size() + 3);
  // Case-insensitive file systems see the same set.
  for (const std::string& n : names) EXPECT_TRUE(SafeName(n)) << n;
}

TEST(PersonAddresses, AddressDependsOnlyOnTheRecord) {
  // The same people in two files, the second with a couple added before
  // them: a page's address is computed from its own key alone, so nothing
  // about the other records enters it. Unidentified records keep theirs
  // while the new ones come with identifiers.
  const std::vector<RecordKey> people = {
      {"", "I1", 0}, {"F00D-BEEF", "I2", 0}, {"", "", 0}, {"", "", 1}};
  std::vector<std::string> before;
  for (const RecordKey& k : people) before.push_back(PersonPagePath(k));
  const std::vector<RecordKey> added = {{"", "I9000", 0}, {"", "I9001", 0}};
  std::vector<RecordKey> grown = added;
  grown.insert(grown.end(), people.begin(), people.end());
  for (std::size_t i = 0; i < people.size(); ++i) {
    EXPECT_EQ(PersonPagePath(grown[i + added.size()]), before[i]);
  }
}

TEST(PersonAddresses, TenMillionPeopleFitFiftyThousandPagesAFolder) {
  std::vector<int> count(kPageFolders, 0);
  std::string xref;
  for (int i = 1; i <= 10'000'000; ++i) {
    xref = "I";
    xref += std::to_string(i);
    ++count[static_cast<std::size_t>(PageFolder(RecordPageName({"", xref, 0})))];
  }
  const int most = *std::max_element(count.begin(), count.end());
  const int least = *std::min_element(count.begin(), count.end());
  EXPECT_LE(most, 50'000);
  // Even spread: within a few percent of 9,766 either way.
  EXPECT_LE(most, 10'300);
  EXPECT_GE(least, 9'200);
}

}  // namespace
}  // namespace kinloom

namespace kinloom {
namespace {

namespace fs = std::filesystem;

// Every person's page address in a GEDCOM text, in file order, with the key
// it was made from.
std::vector<std::pair<std::string, std::string>> Addresses(const std::string& text) {
  const RecordIndex index = IndexRecords(text);
  const TextRecordSource source(text);
  const RecordStore store(index, source, AtSignRule::kEveryDoubled);
  std::vector<std::pair<std::string, std::string>> out;
  std::size_t unidentified = 0;
  for (std::size_t r = 0; r < index.size(); ++r) {
    if (index.kind(r) != RecordKind::kIndi) continue;
    const RecordTree tree = store.Read(r);
    std::string uid(tree.ChildValue(tree.root(), "UID"));
    if (uid.empty()) uid = tree.ChildValue(tree.root(), "_UID");
    const std::string xref(tree.Xref(tree.root()));
    const RecordKey key{uid, xref, uid.empty() && xref.empty() ? unidentified++ : 0};
    out.emplace_back(uid.empty() ? "x " + xref : "u " + uid, PersonPagePath(key));
  }
  return out;
}

TEST(PersonAddresses, RealFilesKeepEveryAddressWhenACoupleIsAddedFirst) {
  const fs::path shared = fs::path(KINLOOM_SHARED_GEDCOM).parent_path();
  if (!fs::is_directory(shared / "gedcom")) GTEST_SKIP() << "no shared GEDCOM folder";
  int files = 0;
  for (const char* folder : {"gedcom", "gedcom7"}) {
    for (const auto& e : fs::directory_iterator(shared / folder)) {
      const std::string text = testing::ReadFile(e.path());
      const std::size_t first = text.find("\n0 ");
      if (first == std::string::npos) continue;
      const auto before = Addresses(text);
      if (before.empty()) continue;
      ++files;
      // Distinct keys, distinct addresses (case-blind, as some file systems
      // are); a key the file gives twice is the file's own clash.
      std::map<std::string, std::string> by_address;
      for (const auto& [key, address] : before) {
        const auto [at, fresh] = by_address.emplace(address, key);
        EXPECT_TRUE(fresh || at->second == key)
            << e.path().filename() << ": " << key << " and " << at->second << " at " << address;
      }
      const std::string couple =
          "\n0 @NEW1@ INDI\n1 NAME Adam /New/\n1 FAMS @NEWF@\n0 @NEW2@ INDI\n1 NAME Eve /New/\n"
          "1 FAMS @NEWF@\n0 INDI\n1 NAME Nobody /New/\n0 @NEWF@ FAM\n1 HUSB @NEW1@\n"
          "1 WIFE @NEW2@";
      const auto after = Addresses(text.substr(0, first) + couple + text.substr(first));
      ASSERT_EQ(after.size(), before.size() + 3) << e.path();
      for (std::size_t i = 0; i < before.size(); ++i) {
        // A person with neither UID nor identifier is named by their place
        // among such people, which the new one before them all shifts.
        if (before[i].first == "x ") continue;
        EXPECT_EQ(after[i + 3].second, before[i].second) << e.path() << " " << before[i].first;
      }
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
}  // namespace kinloom
