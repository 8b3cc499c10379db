// The symbol index: lookups stay exact while it grows, loses entries and meets equal hashes.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <unordered_map>
#include <utility>

#include "compiler/rulc.h"

namespace rulc::testing {
namespace {

// Two different names that the index files under the same hash.
std::pair<std::string, std::string> names_of_equal_hash() {
  std::unordered_map<std::uint32_t, std::string> seen;
  for (int i = 0;; ++i) {
    std::string name = "n" + std::to_string(i);
    auto [it, fresh] = seen.emplace(name_hash(name), name);
    if (!fresh) return {it->second, name};
  }
}

TEST(SymbolTable, NamesOfEqualHashStayApart) {
  const auto [a, b] = names_of_equal_hash();
  ASSERT_NE(a, b);
  ASSERT_EQ(name_hash(a), name_hash(b));
  SymbolTable t;
  Symbol& sa = t.add(a);
  Symbol& sb = t.add(b);
  EXPECT_EQ(t.find(a), &sa);
  EXPECT_EQ(t.find(b), &sb);
  t.remove(&sa);
  EXPECT_EQ(t.find(a), nullptr);
  EXPECT_EQ(t.find(b), &sb);
  Symbol& again = t.add(a);
  EXPECT_NE(&again, &sa);
  EXPECT_EQ(t.find(a), &again);
  EXPECT_TRUE(t.removed(0));  // sa, the first symbol made
  EXPECT_FALSE(t.removed(1));
  EXPECT_FALSE(t.removed(2));  // again
}

// Adds and removals at random over few names, so that runs of slots form and break up,
// checked against a plain map after every step; the table grows well past its first size.
TEST(SymbolTable, AgreesWithAMapThroughGrowthAndRemovals) {
  SymbolTable t;
  std::map<std::string, const Symbol*> live;
  std::vector<std::string> created;
  std::mt19937 rng(11);
  for (int step = 0; step < 40000; ++step) {
    const std::string name = "v" + std::to_string(rng() % 6000);
    auto it = live.find(name);
    if (it == live.end()) {
      live[name] = &t.add(name);
      created.push_back(name);
    } else if (rng() % 3 == 0) {
      t.remove(it->second);
      live.erase(it);
    }
    if (step % 997 == 0 || step == 39999) {
      for (int k = 0; k < 6000; ++k) {
        const std::string probe = "v" + std::to_string(k);
        auto m = live.find(probe);
        ASSERT_EQ(t.find(probe), m == live.end() ? nullptr : m->second) << probe << " at " << step;
      }
    }
  }
  ASSERT_GT(live.size(), 2000u);
  // creation order is kept, removed symbols included
  ASSERT_EQ(t.in_order().size(), created.size());
  for (std::size_t i = 0; i < created.size(); ++i) EXPECT_EQ(t.in_order()[i].sname, created[i]);
}

// Names filed at the last slots of the index whatever its size, so that their run goes on
// far past them, while ordinary names make the index grow round them; some leave again.
TEST(SymbolTable, KeepsRunsPastTheLastHomeSlotThroughGrowthAndRemovals) {
  std::vector<std::string> at_end;
  for (int i = 0; at_end.size() < 300; ++i) {
    std::string name = "e" + std::to_string(i);
    if ((name_hash(name) & 0xffff) >= 0xffe0) at_end.push_back(name);
  }
  SymbolTable t;
  std::map<std::string, const Symbol*> live;
  for (std::size_t k = 0; k < at_end.size(); ++k) {
    live[at_end[k]] = &t.add(at_end[k]);
    for (int j = 0; j < 20; ++j) {
      const std::string name = "o" + std::to_string(k) + "_" + std::to_string(j);
      live[name] = &t.add(name);
    }
    if (k % 3 == 2) {
      t.remove(live[at_end[k - 1]]);
      live.erase(at_end[k - 1]);
    }
  }
  for (const std::string& name : at_end) {
    auto m = live.find(name);
    EXPECT_EQ(t.find(name), m == live.end() ? nullptr : m->second) << name;
  }
  for (const auto& [name, symbol] : live) ASSERT_EQ(t.find(name), symbol) << name;
}

// Names whose home is the very last home slot at every size the index takes here: their run
// starts there and goes on past the slots kept after it, before and after each growth. Run
// in the sanitizer build, a probe or a filing past the last slot is a heap overflow.
TEST(SymbolTable, FilesARunFromTheLastHomeSlotLongerThanTheSlotsPastIt) {
  std::vector<std::string> last_home;
  for (int i = 0; last_home.size() < 100; ++i) {
    std::string name = "h" + std::to_string(i);
    if ((name_hash(name) & 0x1fff) == 0x1fff) last_home.push_back(name);
  }
  SymbolTable t;
  std::map<std::string, const Symbol*> live;
  for (const std::string& name : last_home) live[name] = &t.add(name);
  // enough names to double the index twice, short of 8192 home slots
  for (int i = 0; i < 1500; ++i) {
    const std::string name = "o" + std::to_string(i);
    live[name] = &t.add(name);
  }
  for (const auto& [name, symbol] : live) ASSERT_EQ(t.find(name), symbol) << name;
  EXPECT_EQ(t.find("h"), nullptr);
}

// A byte left out of the hash would file whole families of names under one slot.
TEST(SymbolTable, EveryByteOfANameCountsInItsHash) {
  for (std::size_t length = 1; length <= 26; ++length) {
    const std::string name(length, 'k');
    for (std::size_t at = 0; at < length; ++at) {
      for (char other : {'j', '\0'}) {
        std::string changed = name;
        changed[at] = other;
        EXPECT_NE(name_hash(changed), name_hash(name)) << length << " " << at;
      }
    }
    EXPECT_NE(name_hash(name + std::string(1, '\0')), name_hash(name)) << length;
  }
}

TEST(SymbolTable, EveryByteOfANameCountsWhenNamesAreCompared) {
  for (std::size_t length = 0; length <= 12; ++length) {
    const std::string name(length, 'k');
    EXPECT_TRUE(same_name(name, std::string(length, 'k'))) << length;
    EXPECT_FALSE(same_name(name, name + "k")) << length;
    for (std::size_t at = 0; at < length; ++at) {
      std::string changed = name;
      changed[at] = '\0';
      EXPECT_FALSE(same_name(changed, name)) << length << " " << at;
      EXPECT_FALSE(same_name(name, changed)) << length << " " << at;
    }
  }
}

// A symbol holds a small number for the file of its definition; a program of more files
// than that number counts still names each definition's own.
TEST(SymbolTable, NotesTheFileOfEachDefinitionHoweverManyFiles) {
  SymbolTable t;
  std::vector<Symbol*> symbols;
  for (int i = 0; i < 70000; ++i) {
    Symbol& s = t.add("s" + std::to_string(i));
    t.stamp_file(s, "file" + std::to_string(i) + ".inc");
    symbols.push_back(&s);
  }
  for (int i : {0, 1, 65533, 65534, 65535, 65536, 69999})
    EXPECT_EQ(t.file_of(*symbols[i]), "file" + std::to_string(i) + ".inc") << i;
  // stamped again: a far file for a near one and back, and a file noted before
  t.stamp_file(*symbols[69999], "file3.inc");
  EXPECT_EQ(t.file_of(*symbols[69999]), "file3.inc");
  t.stamp_file(*symbols[2], "file69000.inc");
  EXPECT_EQ(t.file_of(*symbols[2]), "file69000.inc");
  EXPECT_EQ(t.file_of(*symbols[3]), "file3.inc");
  EXPECT_EQ(t.file_of(Symbol{}), "");
}

// Definitions one after another mostly come from the same file as the one before: file names
// of every length that differ from the last one in one byte anywhere are told apart.
TEST(SymbolTable, TellsAFileFromTheOneBeforeItByEveryByte) {
  SymbolTable t;
  int n = 0;
  for (std::size_t length = 1; length <= 25; ++length) {
    const std::string name(length, 'f');
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'g';
      Symbol& first = t.add("a" + std::to_string(n++));
      Symbol& second = t.add("a" + std::to_string(n++));
      t.stamp_file(first, name);
      t.stamp_file(second, other);
      EXPECT_EQ(t.file_of(first), name);
      EXPECT_EQ(t.file_of(second), other) << length << " " << at;
    }
  }
}

TEST(SymbolTable, LookupIsExactAndCaseSensitive) {
  SymbolTable t;
  Symbol& s = t.add("Zone");
  EXPECT_EQ(t.find("Zone"), &s);
  for (const char* other : {"zone", "Zon", "Zone_", "", "ZONE"}) EXPECT_EQ(t.find(other), nullptr) << other;
}

}  // namespace
}  // namespace rulc::testing
