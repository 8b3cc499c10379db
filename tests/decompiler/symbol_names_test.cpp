// Reading a symbol listing for ruld -s -y: the names of variables and timers from both
// columns of both sections, the user constants as declarations, and what a listing that does
// not fit is left without. The listings are written here from the documented format.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/format.h"
#include "decompiler/ruld.h"
#include "decompiler/symbol_names.h"
#include "tests/decompiler/image_fixture.h"

namespace ruld::testing {
namespace {

const std::string kRule = std::string(80, '-') + "\n";
const std::string kByNumber =
    "Variables & Timers (sorted numerically):\n"
    "No.  Name                               No.  Name\n" + kRule;
const std::string kByName =
    "\n\nVariables & Timers (sorted alphabetically):\n"
    "No.  Name                               No.  Name\n" + kRule;
const std::string kConstants =
    "\n\nConstants (sorted alphabetically, User defined followed by System defined):\n"
    "Value    Name                          Value    Name\n" + kRule;
// The system group and the two sections after the constants, none of which names anything
// ruld declares.
const std::string kAfterUserConstants =
    "\n"
    "23       All_lights_off                5        May\n"
    "Is off   Is_off                        Turns on Turns_on\n"
    "\n\nMacros (sorted alphabetically):\nName\n" + kRule +
    "porch_on(number seconds)                \n"
    "\n\nAliases (sorted alphabetically):\n"
    "Name                                    Value\n" + kRule + "(none)\n";

// A row of the variables and timers: "V%-2d  %-33s  " or 40 blanks, then "T%-2d  %s".
std::string row(int v, const char* vname, int t = -1, const char* tname = "") {
  std::string r = v < 0 ? std::string(40, ' ') : tarsel::strprintf("V%-2d  %-33s  ", v, vname);
  if (t >= 0) r += tarsel::strprintf("T%-2d  %s", t, tname);
  return r + "\n";
}

// A listing with the given rows in both variable sections and the given user constant rows.
std::string listing(const std::string& variables, const std::string& constants = "") {
  return kByNumber + variables + kByName + variables + kConstants + constants +
         kAfterUserConstants;
}

struct Read {
  ListingResult result = ListingResult::Read;
  SymbolNames names;
  std::string declarations;
  std::string err;

  std::map<unsigned, std::string> variables() const { return named(true); }
  std::map<unsigned, std::string> timers() const { return named(false); }

 private:
  std::map<unsigned, std::string> named(bool variables) const {
    std::map<unsigned, std::string> m;
    for (unsigned n = 0; n < 1024; ++n)
      if (const std::string* s = variables ? names.variable(n) : names.timer(n)) m[n] = *s;
    return m;
  }
};

// Reads text in pieces of `piece` bytes, so that lines cross the reader's chunks.
Read read_listing(std::string_view text, std::size_t piece = 7) {
  Read r;
  std::size_t at = 0;
  const ReadListing read = [&](void* buffer, std::size_t size) -> long long {
    const std::size_t n = std::min({size, piece, text.size() - at});
    std::memcpy(buffer, text.data() + at, n);
    at += n;
    return static_cast<long long>(n);
  };
  tarsel::TextSink err(&r.err);
  r.result = read_symbol_listing(read, "rules.sym", r.names,
                                 [&r](std::string_view lines) { r.declarations += lines; }, err);
  return r;
}

using Names = std::map<unsigned, std::string>;

// The shapes rulc writes: long names push the timer column, timers beyond the variables stand
// after 40 blanks, a number of three digits pushes its name, the guard is not a user name.
const std::string kShapedVariables =
    "V0   visitors                           T0   porch_timer\n"
    "V1   a_name_long_enough_to_push_the_timer_column  T1   t+1\n"
    "V2   _pgm_initialized                   T12  x.y\n"
    "V100  big                                \n"
    "                                        T13  lonely\n";

// Seven user constants: the left column holds four, the right three, rows (1,5) (2,6) (3,7)
// and (4). Texts may hold blanks or be empty; long names and texts push the columns. A
// numeric constant holds 0..65535, so -5 was a text, and "5" comes back as a number.
const std::string kShapedConstants =
    "7        A_long_constant_name_of_36_characters  a b  c   Spaced\n"
    "A/3      Door                                   empty\n"
    "a text longer than eight Long_text                     5        five\n"
    "-5       Neg                           \n";

const char kShapedDeclarations[] =
    "constant A_long_constant_name_of_36_characters = 7;\n"
    "constant Door = \"A/3\";\n"
    "constant Long_text = \"a text longer than eight\";\n"
    "constant Neg = \"-5\";\n"
    "constant Spaced = \"a b  c\";\n"
    "constant empty = \"\";\n"
    "constant five = 5;\n"
    "\n";

void expect_shaped(const Read& r) {
  EXPECT_EQ(r.result, ListingResult::Read);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.variables(), (Names{{0, "visitors"},
                                  {1, "a_name_long_enough_to_push_the_timer_column"},
                                  {100, "big"}}));
  EXPECT_TRUE(r.names.is_guard(2));
  EXPECT_FALSE(r.names.is_guard(0));
  EXPECT_EQ(r.timers(), (Names{{0, "porch_timer"}, {1, "t+1"}, {12, "x.y"}, {13, "lonely"}}));
  EXPECT_EQ(r.declarations, kShapedDeclarations);
}

TEST(SymbolListing, ReadsBothColumnsOfEverySection) {
  const std::string text = listing(kShapedVariables, kShapedConstants);
  expect_shaped(read_listing(text));
  expect_shaped(read_listing(text, 1 << 20));
}

// A listing written on Windows ends its lines with CR LF; one that an editor saved may have
// lost the blanks at the ends of its lines.
TEST(SymbolListing, ReadsCrLfLinesAndLinesWithoutTrailingBlanks) {
  const std::string text = listing(kShapedVariables, kShapedConstants);
  std::string crlf, trimmed, line;
  for (char ch : text) {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    crlf += line + "\r\n";
    trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    line.clear();
  }
  SCOPED_TRACE("CR LF");
  expect_shaped(read_listing(crlf));
  SCOPED_TRACE("trimmed");
  expect_shaped(read_listing(trimmed));
}

// The entries of the section by name may come in another order, and a row of constants with
// no user constant at all is an empty group.
TEST(SymbolListing, TakesTheSectionByNameAsTheSameEntries) {
  const std::string text = kByNumber + row(0, "b", 0, "t") + row(1, "a") + kByName +
                           row(1, "a", 0, "t") + row(0, "b") + kConstants + kAfterUserConstants;
  const Read r = read_listing(text);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.variables(), (Names{{0, "b"}, {1, "a"}}));
  EXPECT_EQ(r.timers(), (Names{{0, "t"}}));
  EXPECT_EQ(r.declarations, "");
}

// Entries of a listing that does not fit an image, or was made by hand: each is left out
// with a warning naming its line, and what is kept still compiles.
struct BadCase {
  const char* what;
  std::string variables;
  std::string constants;
  Names variables_kept;
  std::string declarations;
  std::string warnings;
};

std::string warned(int line, const std::string& message) {
  return "rules.sym(" + std::to_string(line) + "): WARNING: " + message + "\n";
}

// With R rows of variables, those of the section by number stand on lines 4 to R + 3, those
// of the section by name from line R + 9 on, and the user constants from line 2R + 14 on.
std::vector<BadCase> bad_cases() {
  return {
      {"not a name rulc reads", row(0, "_x") + row(1, "a/b") + row(2, "9lives"), "",
       {}, "",
       warned(4, "\"_x\" is not a name rulc takes; entry ignored") +
           warned(5, "\"a/b\" is not a name rulc takes; entry ignored") +
           warned(6, "\"9lives\" is not a name rulc takes; entry ignored") +
           warned(12, "\"_x\" is not a name rulc takes; entry ignored") +
           warned(13, "\"a/b\" is not a name rulc takes; entry ignored") +
           warned(14, "\"9lives\" is not a name rulc takes; entry ignored")},
      {"keywords and predefined names", row(0, "if", 0, "include") + row(1, "Monday"), "",
       {}, "",
       warned(4, "\"if\" is a keyword; entry ignored") +
           warned(4, "\"include\" is a keyword; entry ignored") +
           warned(5, "\"Monday\" is a predefined name; entry ignored") +
           warned(11, "\"if\" is a keyword; entry ignored") +
           warned(11, "\"include\" is a keyword; entry ignored") +
           warned(12, "\"Monday\" is a predefined name; entry ignored")},
      {"numbers out of range", row(1024, "far", 64, "late") + "V99999999999  huge\n" + row(3, "ok"),
       "", {{3, "ok"}}, "",
       warned(4, "variable number 1024 out of range (0-1023); entry ignored") +
           warned(4, "timer number 64 out of range (0-63); entry ignored") +
           warned(5, "variable number 99999999999 out of range (0-1023); entry ignored") +
           warned(12, "variable number 1024 out of range (0-1023); entry ignored") +
           warned(12, "timer number 64 out of range (0-63); entry ignored") +
           warned(13, "variable number 99999999999 out of range (0-1023); entry ignored")},
      {"two names for one number, one name for two numbers",
       row(4, "first") + row(4, "second") + row(5, "first") + row(6, "twice", 6, "twice"), "",
       {{4, "first"}, {6, "twice"}}, "",
       warned(5, "variable 4 is already named \"first\"; entry ignored") +
           warned(6, "\"first\" already names another entry; entry ignored") +
           warned(7, "\"twice\" already names another entry; entry ignored") +
           warned(14, "variable 4 is already named \"first\"; entry ignored") +
           warned(15, "\"first\" already names another entry; entry ignored") +
           warned(16, "\"twice\" already names another entry; entry ignored")},
      {"the names ruld gives unnamed numbers", row(7, "Variable_7") + row(8, "Variable_9") +
           row(-1, "", 2, "Variable_2"),
       "", {{7, "Variable_7"}}, "",
       warned(5, "\"Variable_9\" is the name ruld gives another variable or timer; entry ignored") +
           warned(6, "\"Variable_2\" is the name ruld gives another variable or timer; entry "
                     "ignored") +
           warned(13, "\"Variable_9\" is the name ruld gives another variable or timer; entry "
                      "ignored") +
           warned(14, "\"Variable_2\" is the name ruld gives another variable or timer; entry "
                      "ignored")},
      {"control characters are shown as ? in a warning", row(0, "a\x1b[2Jb"), "", {}, "",
       warned(4, "\"a?[2Jb\" is not a name rulc takes; entry ignored") +
           warned(10, "\"a?[2Jb\" is not a name rulc takes; entry ignored")},
      {"rows that are no entries", "V1\nV1 a b\nX1   a\n" + row(2, "kept"), "", {{2, "kept"}}, "",
       warned(4, "not an entry of a symbol listing; line ignored") +
           warned(5, "not an entry of a symbol listing; line ignored") +
           warned(6, "not an entry of a symbol listing; line ignored") +
           warned(13, "not an entry of a symbol listing; line ignored") +
           warned(14, "not an entry of a symbol listing; line ignored") +
           warned(15, "not an entry of a symbol listing; line ignored")},
      {"a line too long to be an entry", std::string(5000, 'V') + "\n" + row(1, "kept"), "",
       {{1, "kept"}}, "",
       warned(4, "line longer than 4096 characters; ignored") +
           warned(11, "line longer than 4096 characters; ignored")},
      {"constants that cannot be declared", row(0, "apple"),
       // rows (apple, kiwi) (else, lemon) (fig, Variable_3) (kiwi): apple is a variable's
       // name, else a keyword, lemon's text holds a double quote, Variable_3 is the name of
       // an unnamed variable, and the second kiwi is out of order, so listed twice
       tarsel::strprintf("%-8s %-28s  %-8s %s\n", "1", "apple", "5", "kiwi") +
           tarsel::strprintf("%-8s %-28s  %-8s %s\n", "2", "else", "x\"y", "lemon") +
           tarsel::strprintf("%-8s %-28s  %-8s %s\n", "3", "fig", "6", "Variable_3") +
           tarsel::strprintf("%-8s %-28s  \n", "4", "kiwi"),
       {{0, "apple"}},
       "constant fig = 3;\nconstant kiwi = 5;\n\n",
       warned(16, "\"apple\" already names another entry; entry ignored") +
           warned(17, "\"else\" is a keyword; entry ignored") +
           warned(17, "constant \"lemon\" has a double quote in its text, which a string "
                      "cannot hold; entry ignored") +
           warned(18, "\"Variable_3\" is the name ruld gives another variable or timer; entry "
                      "ignored") +
           warned(19, "constant \"kiwi\" out of alphabetical order or listed twice; entry "
                      "ignored")},
      {"a constant row that is no entry", "", "12345678\n9        ok\n", {},
       "constant ok = 9;\n\n", warned(14, "not an entry of a symbol listing; line ignored")},
  };
}

TEST(SymbolListing, LeavesOutWhatCannotBeUsed) {
  for (const BadCase& c : bad_cases()) {
    SCOPED_TRACE(c.what);
    const Read r = read_listing(listing(c.variables, c.constants));
    EXPECT_EQ(r.result, ListingResult::Read);
    EXPECT_EQ(r.variables(), c.variables_kept);
    EXPECT_EQ(r.declarations, c.declarations);
    EXPECT_EQ(r.err, c.warnings);
  }
}

// Texts and names are taken as they stand: a text of digits with a leading zero is a
// string, a long text keeps the blanks it ends in (left column and right), Variable_07 is no
// name ruld gives (it writes Variable_7), and a DEL byte of a hand-made listing is shown as
// '?' in a warning and in a declaration.
TEST(SymbolListing, TakesTextsAndNamesAsTheyStand) {
  const std::string variables = row(3, "Variable_07") + row(4, "a\x7f" "b");
  const std::string constants =
      tarsel::strprintf("%-8s %-28s  %-8s %s\n", "007", "bond", "tail of text   ", "spaced_right") +
      tarsel::strprintf("%-8s %-28s  %-8s %s\n", "a long text  ", "long_left", "x\x7fy", "zdel");
  for (std::size_t piece : {std::size_t{7}, std::size_t{1} << 20}) {
    SCOPED_TRACE(piece);
    const Read r = read_listing(listing(variables, constants), piece);
    EXPECT_EQ(r.variables(), (Names{{3, "Variable_07"}}));
    EXPECT_EQ(r.declarations,
              "constant bond = \"007\";\n"
              "constant long_left = \"a long text  \";\n"
              "constant spaced_right = \"tail of text   \";\n"
              "constant zdel = \"x?y\";\n"
              "\n");
    EXPECT_EQ(r.err, warned(5, "\"a?b\" is not a name rulc takes; entry ignored") +
                         warned(12, "\"a?b\" is not a name rulc takes; entry ignored"));
  }
}

TEST(SymbolListing, KnowsAListingByItsFirstLine) {
  struct Case {
    const char* what;
    std::string text;
    ListingResult result;
  };
  const Case cases[] = {
      {"empty", "", ListingResult::NotAListing},
      {"a program", "variable x;\n", ListingResult::NotAListing},
      {"the first title with a blank", "Variables & Timers (sorted numerically): \n",
       ListingResult::NotAListing},
      {"the second section first", kByName.substr(2), ListingResult::NotAListing},
      {"a first line too long", std::string(10000, 'V') + "\n", ListingResult::NotAListing},
      {"the first title alone, without a line end", "Variables & Timers (sorted numerically):",
       ListingResult::Read},
      {"cut after its first section", kByNumber + row(0, "a"), ListingResult::Read},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Read r = read_listing(c.text);
    EXPECT_EQ(r.result, c.result);
    EXPECT_EQ(r.declarations, "");
  }
}

TEST(SymbolListing, ReportsAReadError) {
  const std::string text = listing(row(0, "a"));
  std::size_t calls = 0;
  const ReadListing read = [&](void* buffer, std::size_t size) -> long long {
    if (calls++ == 1) return -1;
    const std::size_t n = std::min(size, text.size());
    std::memcpy(buffer, text.data(), std::min<std::size_t>(n, 60));
    return static_cast<long long>(std::min<std::size_t>(n, 60));
  };
  SymbolNames names;
  std::string err;
  tarsel::TextSink sink(&err);
  EXPECT_EQ(read_symbol_listing(read, "rules.sym", names, [](std::string_view) {}, sink),
            ListingResult::ReadError);
}

// A listing of any size: every constant is declared once, also when the right column is more
// than ruld keeps waiting for the left one (the declarations then give up their order).
TEST(SymbolListing, DeclaresEveryConstantOfALargeListing) {
  constexpr int kCount = 120000;
  const int half = (kCount + 1) / 2;
  auto name = [](int i) { return tarsel::strprintf("c%06d", i); };
  std::string rows;
  for (int j = 0; j < half; ++j) {
    rows += tarsel::strprintf("%-8d %-28s  ", j % 1000, name(j).c_str());
    if (j + half < kCount)
      rows += tarsel::strprintf("%-8d %s", (j + half) % 1000, name(j + half).c_str());
    rows += "\n";
  }
  const Read r = read_listing(listing(row(0, "v"), rows), 1 << 16);
  EXPECT_EQ(r.err, "");
  std::vector<std::string> declared;
  std::istringstream lines(r.declarations);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) declared.push_back(line);
  std::sort(declared.begin(), declared.end());
  ASSERT_EQ(declared.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i)
    if (declared[static_cast<std::size_t>(i)] !=
        tarsel::strprintf("constant %s = %d;", name(i).c_str(), i % 1000))
      FAIL() << "constant " << i << ": " << declared[static_cast<std::size_t>(i)];
}

// The names reach every place of the source where a variable or a timer stands; a number the
// listing does not name keeps its numbered name.
TEST(SymbolListing, NamesEveryVariableAndTimerOfTheSource) {
  ImageFixture f;
  f.add("a000-0580-0700")   // if (Variable_5 > Variable_7
      .add("830c-0300-0000")  // && Timer_3 = 0
      .add("e30c-0080-0500")  // && month = Variable_5
      .add("c00c-0020-0700")  // && time_of_day > Variable_7)
      .add("8004-0380-0700")  // Timer_3 = Variable_7;
      .add("a104-0500-0100")  // Variable_5 += 1;
      .add("4004-0700-0000")  // load_data_to(Variable_7);
      .add("8005-0080-0500")  // transmit_ir(Variable_5);
      .add("0007-0082-0500")  // transmit_ascii_message(2, Variable_5);
      .add("a004-0900-0000")  // Variable_9 = 0;
      .add("e07f-0000-0000");
  const Read r = read_listing(listing(row(5, "visitors", 3, "porch") + row(7, "limit")));
  ASSERT_EQ(r.err, "");
  Decompilation d;
  d.options.rulc_source = true;
  d.options.comments = false;
  d.names = &r.names;
  std::string out;
  dump_output(d, f.image(), out);
  EXPECT_EQ(out,
            "variable(5) visitors;\n"
            "variable(7) limit;\n"
            "variable(9) Variable_9;\n"
            "\n"
            "timer(3) porch;\n"
            "\n"
            "if ( visitors > limit &&\n"
            "     porch = 0 &&\n"
            "     month = visitors &&\n"
            "     time_of_day > limit ) {\n"
            "   porch = limit;\n"
            "   visitors += 1;\n"
            "   load_data_to(limit);\n"
            "   transmit_ir(visitors);\n"
            "   transmit_ascii_message(2, visitors);\n"
            "   Variable_9 = 0;\n"
            "}\n");
}

}  // namespace
}  // namespace ruld::testing
