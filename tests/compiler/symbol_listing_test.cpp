// The symbol listing of large programs: byte-wise name order however long the names' common
// beginnings are, and a listing far larger than one piece written whole by a run.
#include <algorithm>
#include <string>
#include <vector>

#include "compiler/symbol_listing.h"
#include "tests/compiler/core_fixture.h"
#include "tests/support/run_tool.h"

namespace rulc::testing {
namespace {

// The user group of the constants section: names in listing order, left column first.
std::vector<std::string> user_constant_order(const std::string& listing) {
  const std::string head = "Constants (sorted alphabetically, User defined followed by System defined):\n";
  std::size_t at = listing.find(head);
  at = listing.find('\n', at + head.size()) + 1;  // column line
  at = listing.find('\n', at) + 1;                // rule
  std::vector<std::string> left, right;
  for (std::size_t end; (end = listing.find('\n', at)) != at; at = end + 1) {
    const std::string row = listing.substr(at, end - at);
    std::string name = row.substr(9, 28);
    name.erase(name.find_last_not_of(' ') + 1);
    left.push_back(name);
    if (row.size() > 39) right.push_back(row.substr(39 + 9));
  }
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

// The user constants of a program declaring each name as a constant, in listing order.
std::vector<std::string> listed_order_of(const std::vector<std::string>& names) {
  std::string source;
  for (const std::string& n : names) source += "constant " + n + " = 1;\n";
  std::string err;
  Compilation c{tarsel::TextSink(&err)};
  compile_text(c, "rules.rul", source);
  return user_constant_order(dump_symbols(c));
}

TEST(SymbolListing, SortsManyNamesByteWiseWhateverTheyShare) {
  // names that agree in their first eight bytes and more, prefixes of one another, and
  // upper against lower case; declared in an order far from the sorted one
  std::vector<std::string> names = {"Prefix_sharing_a", "Prefix_sharing_B", "Prefix_s",
                                    "Prefix_", "P", "Prefix_sharing_", "prefix_sharing_a",
                                    "Prefix_sharinh", "Prefix_sharing_aa", "ABCDEFGH",
                                    "ABCDEFGHI", "ABCDEFG", "under_score", "Z", "a"};
  for (int i = 0; i < 120; ++i) names.push_back("Name_shared_" + std::to_string((i * 37) % 120));
  for (int i = 0; i < 40; ++i) names.push_back("n" + std::to_string(i * 7919 % 1000));
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());  // std::string compares bytes as unsigned
  EXPECT_EQ(listed_order_of(names), expected);
}

TEST(SymbolListing, SortsTwoNamesAloneInTheirBucketAmongMany) {
  // 64 names, each a run of its own (too many runs to merge), that differ in their second
  // byte but for "vq1" and "vq0", the only two sharing it
  std::vector<std::string> names;
  const std::string seconds = "zyxwvutsrponmlkjihgfedcba_ZYXWVUTSRQPONMLKJIHGFEDCBA9876543210";
  for (char ch : seconds.substr(0, 9)) names.push_back(std::string("v") + ch);
  names.push_back("vq1");
  names.push_back("vq0");
  for (char ch : seconds.substr(9)) names.push_back(std::string("v") + ch);
  ASSERT_EQ(names.size(), 64u);
  std::vector<std::string> expected = names;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(listed_order_of(names), expected);
}

TEST(SymbolListing, SortsNamesDeclaredInAFewAscendingRuns) {
  // names declared in a row come in a few ascending runs: of very different lengths (a lone
  // name first and last), of alike lengths interleaving, a few names that belong inside a
  // long run before or after it; many share long beginnings
  auto numbered = [](const std::string& stem, int from, int to, int step) {
    std::vector<std::string> names;
    for (int i = from; i <= to; i += step) {
      std::string digits = std::to_string(i);
      names.push_back(stem + std::string(4 - digits.size(), '0') + digits);
    }
    return names;
  };
  auto join = [](std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  std::vector<std::string> in_a_row = {"Zz"};
  for (int i = 1; i <= 3000; ++i) in_a_row.push_back("C" + std::to_string(i));
  in_a_row.push_back("A");
  const std::string stem = "Prefix_shared_by_all_";
  const std::vector<std::vector<std::string>> orders = {
      in_a_row,
      join({numbered(stem, 0, 998, 2), numbered(stem, 1, 999, 2)}),
      join({numbered(stem, 0, 1199, 2), numbered(stem, 1, 999, 2)}),
      join({{stem + "0500", stem + "0600", stem + "0700"}, numbered(stem, 0, 499, 1),
            numbered(stem, 501, 599, 1), numbered(stem, 601, 699, 1), numbered(stem, 701, 999, 1)}),
      join({numbered(stem, 0, 299, 1), numbered(stem, 301, 399, 1), numbered(stem, 401, 499, 1),
            numbered(stem, 501, 999, 1), {stem + "0300", stem + "0400", stem + "0500"}}),
  };
  for (const std::vector<std::string>& names : orders) {
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed_order_of(names), expected) << names.front() << " ...";
  }
}

TEST(SymbolListing, ListsManyMacrosByNameWithTheHeadsOfTheirDefinitions) {
  // more macros than a small sort handles, defined out of order; some heads are wider than
  // the left column
  std::vector<std::string> names;
  for (int i = 0; i < 150; ++i) names.push_back("mac_" + std::to_string((i * 53) % 150));
  std::string source = "variable v;\nif (v > 1) v = 2;\n";
  std::vector<std::pair<std::string, std::string>> heads;  // name, head
  for (const std::string& n : names) {
    const std::string head = n.size() == 6 ? n + "(number first_parameter, number second)"
                                           : n + "(number p)";
    source += "macro " + head + " { v = 1; }\n";
    heads.emplace_back(n, head);
  }
  std::string err;
  Compilation c{tarsel::TextSink(&err)};
  compile_text(c, "rules.rul", source);
  const std::string listing = dump_symbols(c);

  std::sort(heads.begin(), heads.end());
  std::string expected = "Macros (sorted alphabetically):\nName\n" + std::string(80, '-') + "\n";
  for (std::size_t j = 0; j < 75; ++j) {
    std::string left = heads[j].second;
    if (left.size() < 38) left.resize(38, ' ');
    expected += left + "  " + heads[j + 75].second + "\n";
  }
  expected += "\n\nAliases";
  EXPECT_NE(listing.find(expected), std::string::npos) << listing.substr(listing.find("Macros"));
}

TEST(SymbolListing, ARunWritesAListingOfManyPiecesWhole) {
  std::string source = "variable x;\nif (x > 1) x = 2;\n";
  for (int i = 0; i < 10000; ++i)
    source += "constant c" + std::to_string(i) + " = " + std::to_string(i % 65536) + ";\n";
  std::string err;
  Compilation c{tarsel::TextSink(&err)};
  compile_text(c, "rules.rul", source);
  const std::string whole = dump_symbols(c);
  ASSERT_GT(whole.size(), 200000u);

  tarsel::testing::ScratchDir dir;
  dir.write("rules.rul", source);
  std::vector<std::string> words = {"rulc", "-w", "-f", dir.file("a.pgm"), "-s",
                                    dir.file("a.sym"), dir.file("rules.rul")};
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  std::string run_err;
  tarsel::TextSink sink(&run_err);
  ASSERT_EQ(run(static_cast<int>(words.size()), argv.data(), sink), 0) << run_err;
  EXPECT_EQ(dir.read("a.sym"), whole);
}

TEST(SymbolListing, WarnsOfUnusedNamesAtTheirDefinitionsAsAnyWarning) {
  const std::string name(300, 'a');
  const std::string source = "constant " + name + " = 1;\nvariable v;\nif (v > 1) v = 2;\n" +
                             "macro m(number p) { v = p; }\n";
  std::string err;
  Compilation c{tarsel::TextSink(&err)};
  compile_text(c, "rules.rul", source);
  dump_symbols(c);
  // the message is cut to 254 characters as every warning's is; the used variable and the
  // parameter are not named
  EXPECT_EQ(err, "rules.rul(1): WARNING: " +
                     ("Constant \"" + name + "\" defined, but not used").substr(0, 254) + "\n" +
                     "rules.rul(4): WARNING: Macro \"m\" defined, but not used\n");

  // cut inside the text after the name
  const std::string shorter(240, 'b');
  std::string cut_err;
  Compilation cut{tarsel::TextSink(&cut_err)};
  compile_text(cut, "r.rul", "constant " + shorter + " = 1;\n");
  dump_symbols(cut);
  EXPECT_EQ(cut_err, "r.rul(1): WARNING: Constant \"" + shorter + "\" de\n");

  std::string quiet_err;
  Compilation quiet{tarsel::TextSink(&quiet_err)};
  quiet.options.give_warnings = false;
  compile_text(quiet, "rules.rul", source);
  dump_symbols(quiet);
  EXPECT_EQ(quiet_err, "");

  // far more than one piece of warnings, whole and in order
  std::string many, expected;
  for (int i = 1; i <= 5000; ++i) {
    many += "constant name_" + std::to_string(i) + " = 1;\n";
    expected += "big.rul(" + std::to_string(i) + "): WARNING: Constant \"name_" +
                std::to_string(i) + "\" defined, but not used\n";
  }
  std::string many_err;
  Compilation big{tarsel::TextSink(&many_err)};
  compile_text(big, "big.rul", many);
  dump_symbols(big);
  ASSERT_GT(expected.size(), 200000u);
  EXPECT_EQ(many_err, expected);
}

}  // namespace
}  // namespace rulc::testing
