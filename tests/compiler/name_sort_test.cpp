// The listing's name sort against a plain sort of the same names, on each of its paths: a
// short list, names in a few ascending runs, names shuffled, and names that share long
// beginnings.
#include <algorithm>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "compiler/name_sort.h"

namespace rulc::testing {
namespace {

std::string_view name_of(const std::string* s) { return *s; }

std::vector<std::string> sorted_by_name(const std::vector<std::string>& names) {
  std::vector<const std::string*> entries;
  for (const std::string& n : names) entries.push_back(&n);
  sort_by_name<name_of>(entries);
  std::vector<std::string> out;
  for (const std::string* e : entries) out.push_back(*e);
  return out;
}

std::vector<std::string> numbered(const std::string& stem, int from, int to) {
  std::vector<std::string> names;
  for (int i = from; i <= to; ++i) names.push_back(stem + std::to_string(i));
  return names;
}

std::vector<std::string> shuffled(std::vector<std::string> names) {
  std::shuffle(names.begin(), names.end(), std::mt19937(17));
  return names;
}

TEST(NameSort, OrdersAShortListByteByByte) {
  // upper case before lower, a prefix before what it begins, bytes above 127 last
  EXPECT_EQ(sorted_by_name({"b", "\xE9t\xE9", "B", "ab", "a", "A_", "_"}),
            (std::vector<std::string>{"A_", "B", "_", "a", "ab", "b", "\xE9t\xE9"}));
}

TEST(NameSort, OrdersEveryKindOfListAsAPlainSortDoes) {
  const std::string shared = "Prefix_shared_by_all_names_";
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const struct {
    const char* what;
    std::vector<std::string> names;
  } cases[] = {
      {"under 64 names, shuffled", shuffled(numbered("n", 1, 63))},
      {"64 names in order", numbered("n", 100, 163)},
      {"a few runs, as declared in a row", numbered("C", 1, 5000)},
      {"a few runs, one name far out", join({{"Zz"}, numbered("C", 1, 3000), {"A"}})},
      {"two runs interleaving", join({numbered("x", 500, 999), numbered("x", 0, 499)})},
      {"shuffled", shuffled(numbered("C", 1, 5000))},
      {"shuffled, sharing long beginnings", shuffled(numbered(shared, 1, 3000))},
      {"more runs than are merged",
       shuffled(join({numbered("a", 1, 40), numbered("b", 1, 40), numbered(shared, 1, 40)}))},
      {"sharing exactly eight bytes and prefixes of one another",
       shuffled(join({numbered("ABCDEFGH", 1, 200), {"ABCDEFGH", "ABCDEFG", "ABCDEFGHI"}}))},
  };
  for (const auto& c : cases) {
    std::vector<std::string> expected = c.names;
    std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned
    EXPECT_EQ(sorted_by_name(c.names), expected) << c.what;
  }
}

}  // namespace
}  // namespace rulc::testing
