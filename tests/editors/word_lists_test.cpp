// The editor files know every word the compiler knows: each keyword, predefined name,
// operator and operand text with a fixed meaning, read from the compiler's own tables, stands
// as a whole alternative in the VS Code grammar and in the Vim syntax file.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/encodings.h"
#include "compiler/keywords.h"
#include "compiler/rulc.h"
#include "compiler/scanner.h"
#include "compiler/system_constants.h"

namespace rulc::testing {
namespace {

// One editor file and how a word is written in its patterns.
struct EditorFile {
  const char* path;                  // under the source tree
  std::string (*escape)(std::string_view word);  // a word as a pattern matching it literally
  std::string_view before;           // characters that may stand just before an alternative
  std::string_view after;            // ... and just after one ('\n' also stands for the line end)
};

// A regular expression inside a JSON string: backslashes before the special characters,
// then each backslash and quote escaped again for JSON.
std::string json_pattern(std::string_view word) {
  std::string out;
  for (char ch : word) {
    if (std::string_view("\\^$.|?*+()[]{}").find(ch) != std::string_view::npos) out += "\\\\";
    if (ch == '"') out += '\\';
    out += ch;
  }
  return out;
}

// A Vim pattern with 'magic' set, or a word of a keyword list.
std::string vim_pattern(std::string_view word) {
  std::string out;
  for (char ch : word) {
    if (std::string_view("\\.*[~^$\"").find(ch) != std::string_view::npos) out += '\\';
    out += ch;
  }
  return out;
}

// "(?:a|b)", "(?i:(a|b))" and "\"a|b\"" in the grammar; "keyword a b", "\\%(a\\|b\\)",
// "\\<a\\>" and "+a\\|b+" in the Vim file.
const EditorFile kFiles[] = {
    {"editors/vscode/syntaxes/rul.tmLanguage.json", json_pattern, "(|:\"", "|)\""},
    {"editors/vim/syntax/rul.vim", vim_pattern, " (|<\"+", " \\\"+\n"},
};

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Whether the pattern text holds word as one alternative of its own, not as a piece of a
// longer one.
bool has_alternative(const EditorFile& file, const std::string& text, std::string_view word) {
  const std::string needle = file.escape(word);
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    const std::size_t end = at + needle.size();
    const bool starts = at > 0 && file.before.find(text[at - 1]) != std::string_view::npos;
    const bool ends = end < text.size() && file.after.find(text[end]) != std::string_view::npos;
    if (starts && ends) return true;
  }
  return false;
}

// Checks every word in both editor files.
void expect_in_editor_files(const std::vector<std::string>& words, const char* what) {
  ASSERT_FALSE(words.empty()) << "no " << what << " found in the compiler";
  for (const EditorFile& file : kFiles) {
    const std::string text = read_file(std::string(TARSEL_SOURCE_DIR) + "/" + file.path);
    for (const std::string& word : words)
      EXPECT_TRUE(has_alternative(file, text, word)) << file.path << " lacks the " << what << " "
                                                     << word;
  }
}

TEST(EditorWordLists, NameEveryKeyword) {
  std::vector<std::string> words;
  for (const Keyword& k : keywords()) words.emplace_back(k.word);
  expect_in_editor_files(words, "keyword");
}

TEST(EditorWordLists, NameEveryPredefinedName) {
  Compilation c;
  initialize_pgm(c);
  std::vector<std::string> names;
  for (const Symbol& s : c.symbols.in_order())
    if (s.defined == DEF_SYSTEM) names.push_back(s.sname);
  expect_in_editor_files(names, "predefined name");
}

// Every operator, found by letting the scanner read each short run of punctuation (and the
// letter B) on its own: the ones it reads whole as one operator token.
std::vector<std::string> scanned_operators() {
  std::string alphabet = "B";
  for (char ch = '!'; ch <= '~'; ++ch)
    if (!(std::isalnum(static_cast<unsigned char>(ch)))) alphabet += ch;
  std::vector<std::string> found;
  Compilation c;
  initialize_pgm(c);
  std::vector<std::string> runs = {""};
  // the longest operator has four characters
  for (int length = 1; length <= 4; ++length) {
    std::vector<std::string> longer;
    for (const std::string& run : runs)
      for (char ch : alphabet) longer.push_back(run + ch);
    for (const std::string& candidate : longer) {
      open_main_source(c, "operators.rul", source_text(candidate));
      c.new_comment.clear();
      Lexeme token;
      try {
        next_token(c, token);
      } catch (const FatalError&) {
        continue;  // the name B, undefined
      }
      if (token.code >= T_AND && token.code <= T_BECOMES_EQUAL && token.text == candidate)
        found.push_back(candidate);
    }
    runs = std::move(longer);
  }
  return found;
}

TEST(EditorWordLists, NameEveryOperatorInEachWrittenForm) {
  expect_in_editor_files(scanned_operators(), "operator");
}

TEST(EditorWordLists, NameEveryOperandTextWithAFixedMeaning) {
  std::vector<std::string> texts;
  for (const tarsel::StatusWord& w : tarsel::status_words()) texts.emplace_back(w.text);
  for (std::string_view command : tarsel::rcs_commands()) texts.emplace_back(command);
  texts.emplace_back(tarsel::kRcsSetpointWord);
  texts.emplace_back(tarsel::kRcsRequestTemperatureText);
  for (const tarsel::GandryCommand& g : tarsel::gandry_commands()) texts.emplace_back(g.text);
  expect_in_editor_files(texts, "operand text");
}

}  // namespace
}  // namespace rulc::testing
