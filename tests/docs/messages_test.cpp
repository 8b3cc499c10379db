// Every message the tools can print is described in docs/diagnostics.md. The message texts
// are taken from the sources wherever they stand: the string literals handed to the
// reporting calls (fatal errors, warnings, the parse-error report, the option scanner's
// report, the messages written on standard error and the ones thrown to main).
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "tests/docs/markdown_blocks.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {

namespace fs = std::filesystem;

struct Token {
  enum Kind { Name, Literal, Punct } kind;
  std::string text;  // a literal's value, escapes resolved, adjacent literals joined
};

std::vector<Token> tokenize(const std::string& src) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < src.size()) {
    char ch = src[i];
    if (src.compare(i, 2, "//") == 0) {
      i = src.find('\n', i);
      if (i == std::string::npos) break;
    } else if (src.compare(i, 2, "/*") == 0) {
      i = src.find("*/", i);
      if (i == std::string::npos) break;
      i += 2;
    } else if (ch == '"') {
      std::string value;
      for (++i; i < src.size() && src[i] != '"'; ++i) {
        if (src[i] != '\\') {
          value += src[i];
          continue;
        }
        char e = src[++i];
        value += e == 'n' ? '\n' : e == 't' ? '\t' : e == '0' ? '\0' : e;
      }
      ++i;
      if (!tokens.empty() && tokens.back().kind == Token::Literal) tokens.back().text += value;
      else tokens.push_back({Token::Literal, value});
    } else if (ch == '\'') {
      i = src.find('\'', i + (src[i + 1] == '\\' ? 3 : 2)) + 1;
      tokens.push_back({Token::Punct, "'"});
    } else if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_') {
      std::size_t start = i;
      while (i < src.size() && (std::isalnum(static_cast<unsigned char>(src[i])) || src[i] == '_'))
        ++i;
      tokens.push_back({Token::Name, src.substr(start, i - start)});
    } else if (std::isspace(static_cast<unsigned char>(ch))) {
      ++i;
    } else {
      tokens.push_back({Token::Punct, std::string(1, ch)});
      ++i;
    }
  }
  return tokens;
}

// The first string literal inside the brackets that open at tokens[open].
const Token* first_literal(const std::vector<Token>& tokens, std::size_t open) {
  int depth = 0;
  for (std::size_t k = open; k < tokens.size(); ++k) {
    const Token& t = tokens[k];
    if (t.kind == Token::Punct && (t.text == "(" || t.text == "{")) ++depth;
    if (t.kind == Token::Punct && (t.text == ")" || t.text == "}") && --depth == 0) return nullptr;
    if (t.kind == Token::Literal) return &t;
  }
  return nullptr;
}

bool is(const std::vector<Token>& t, std::size_t k, const char* text) {
  return k < t.size() && t[k].kind != Token::Literal && t[k].text == text;
}

// Formats printed by: fatal, fatal_printed, warning, the parser's error and the option scanner's report
// calls; any err.printf / err.write; the texts thrown to main as FatalError or Stop; and the
// line every warning is written as (kWarningLine).
std::set<std::string> message_formats(const std::string& src) {
  static const std::set<std::string> reporters = {"fatal", "fatal_printed", "warning", "error",
                                                   "report"};
  std::vector<Token> t = tokenize(src);
  std::set<std::string> formats;
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    const Token* literal = nullptr;
    if (t[k].kind == Token::Name && reporters.count(t[k].text) && is(t, k + 1, "("))
      literal = first_literal(t, k + 1);
    else if (t[k].kind == Token::Name && t[k].text == "err" && is(t, k + 1, ".") &&
             (is(t, k + 2, "printf") || is(t, k + 2, "write")) && is(t, k + 3, "("))
      literal = first_literal(t, k + 3);
    else if (t[k].kind == Token::Name && (t[k].text == "FatalError" || t[k].text == "Stop") &&
             is(t, k + 1, "{"))
      literal = first_literal(t, k + 1);
    else if (t[k].kind == Token::Name && t[k].text == "kWarningLine" && is(t, k + 1, "=") &&
             k + 2 < t.size() && t[k + 2].kind == Token::Literal)
      literal = &t[k + 2];
    if (literal) formats.insert(literal->text);
  }
  return formats;
}

const std::regex& placeholder() {
  static const std::regex re(R"(%[-+ #0]*[0-9]*(\.[0-9]+)?[a-z])");
  return re;
}

// One line of a format as a pattern: its placeholders stand for any text.
std::regex pattern_of(const std::string& line) {
  std::string re;
  std::size_t at = 0;
  for (auto it = std::sregex_iterator(line.begin(), line.end(), placeholder());
       it != std::sregex_iterator(); ++it) {
    for (char ch : line.substr(at, it->position() - at)) {
      if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) re += '\\';
      re += ch;
    }
    re += ".*";
    at = it->position() + it->length();
  }
  for (char ch : line.substr(at)) {
    if (std::string("\\^$.|?*+()[]{}").find(ch) != std::string::npos) re += '\\';
    re += ch;
  }
  return std::regex(re);
}

// The lines of a format that say something: a line of placeholders only (the system's
// error text) or an empty line is not a message of its own.
std::vector<std::string> message_lines(const std::string& format) {
  std::vector<std::string> lines;
  std::istringstream in(format);
  std::string line;
  while (std::getline(in, line)) {
    std::string words = std::regex_replace(line, placeholder(), "");
    if (std::any_of(words.begin(), words.end(), [](unsigned char c) { return std::isalpha(c); }))
      lines.push_back(line);
  }
  return lines;
}

std::map<std::string, std::string> product_messages() {
  std::map<std::string, std::string> lines;  // message line -> the file it was found in
  for (const char* area : {"common", "compiler", "decompiler"}) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(source_dir()) / area)) {
      const std::string ext = entry.path().extension().string();
      if (ext != ".cpp" && ext != ".h") continue;
      for (const std::string& format : message_formats(read_file(entry.path())))
        for (const std::string& line : message_lines(format))
          lines.emplace(line, entry.path().filename().string());
    }
  }
  return lines;
}

// The documented messages: the first cell of a table row, written as code.
std::vector<std::string> documented_messages() {
  std::vector<std::string> messages;
  std::istringstream in(read_file(fs::path(docs_dir()) / "diagnostics.md"));
  std::string line;
  static const std::regex row(R"(^\| `([^`]+)` \|)");
  std::smatch m;
  while (std::getline(in, line))
    if (std::regex_search(line, m, row)) messages.push_back(m[1]);
  return messages;
}

TEST(MessageScan, FindsTheLiteralsOfEveryKindOfReportingCall) {
  const std::string src = R"src(
    fatal(c, kBadOperand, "module %d out of range (0-128)", m);  // "not this"
    warning(c,
            "Variable #%d reserved, "
            "Make sure you mean to use it", n);
    if (x) error("parse error");
    fatal_printed(c, kIncludeDepth, strprintf("nested deeper than %d", n), strprintf("%s: ", f));
    return report(state, argv, "illegal option", ch, err);
    streams_.err.printf("%s: -s can only be combined with -c\n\n", p);
    throw Stop{1, strprintf("%s: cannot open %s for input:\n%s\n", p, n, e)};
    /* fatal(c, kParseError, "commented out"); */
    out += strprintf("V%-2d  %-33s  ", n, s);
    char q = '"'; warning(c, "after a quote character");
    constexpr std::string_view kWarningLine = "%s(%d): WARNING: %s\n";
  )src";
  EXPECT_EQ(message_formats(src),
            (std::set<std::string>{"module %d out of range (0-128)",
                                   "Variable #%d reserved, Make sure you mean to use it",
                                   "parse error", "nested deeper than %d", "illegal option",
                                   "%s: -s can only be combined with -c\n\n",
                                   "%s: cannot open %s for input:\n%s\n",
                                   "after a quote character",
                                   "%s(%d): WARNING: %s\n"}));
  EXPECT_EQ(message_lines("Can't open %s\n%s\n"), std::vector<std::string>{"Can't open %s"});
  EXPECT_TRUE(std::regex_search("rulc: cannot open porch.pgm for output",
                                pattern_of("%s: cannot open %s for output")));
  EXPECT_FALSE(std::regex_search("button N out of range (0-255)",
                                 pattern_of("button %d out of range (0-2059)")));
}

TEST(Diagnostics, DescribesEveryMessageTheToolsCanPrint) {
  const auto messages = product_messages();
  ASSERT_GT(messages.size(), 50u) << "the scan of the sources found too few messages";
  const std::vector<std::string> documented = documented_messages();
  for (const auto& [line, file] : messages) {
    const std::regex pattern = pattern_of(line);
    bool found = std::any_of(documented.begin(), documented.end(), [&](const std::string& d) {
      return std::regex_search(d, pattern);
    });
    EXPECT_TRUE(found) << "\"" << line << "\" (from " << file
                       << ") is not described in docs/diagnostics.md";
  }
}

TEST(Diagnostics, DescribesOnlyMessagesTheToolsPrint) {
  const auto messages = product_messages();
  for (const std::string& d : documented_messages()) {
    bool found = std::any_of(messages.begin(), messages.end(), [&](const auto& m) {
      return std::regex_search(d, pattern_of(m.first));
    });
    EXPECT_TRUE(found) << "docs/diagnostics.md describes \"" << d
                       << "\", which neither tool prints";
  }
}

}  // namespace
}  // namespace tarsel::testing
