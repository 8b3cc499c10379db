// The man pages: they render without a warning, and they keep up with the programs'
// options and version.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {

// Compares the man page sources in the source tree with what the built programs print. One group
// of tests renders each page and expects silence on standard error. The other runs the program for
// its usage text and version, both read from standard error, and looks for them in the page. The
// server's page is compared with the version of rulc, so that test does not run the server.
std::string man_page(const std::string& tool) {
  return std::string(TARSEL_SOURCE_DIR) + "/docs/man/" + tool + ".1";
}

bool have(const ScratchDir& dir, const std::string& program) {
  return run_in(dir, "command -v " + program + " >/dev/null").status == 0;
}

// The version the tools print, from `rulc -v`.
std::string tools_version(const ScratchDir& dir) {
  ToolRun version = run_in(dir, "rulc -v");
  EXPECT_EQ(version.status, 0);
  const std::string prefix = "rulc: version ";
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_EQ(version.err.rfind(prefix, 0), 0u) << version.err;
  std::string number = version.err.substr(prefix.size());
  if (!number.empty()) number.pop_back();  // the newline
  return number;
}

std::string title_line(const std::string& tool) {
  std::string page = read_file(man_page(tool));
  return page.substr(0, page.find('\n'));
}

// Two fixtures, because rendering needs the page alone while the other checks run the program it
// describes.
class ManPageText : public ::testing::TestWithParam<std::string> {};
class ManPage : public ::testing::TestWithParam<std::string> {};

TEST_P(ManPageText, RendersWithoutWarnings) {
  ScratchDir dir;
  const std::string page = "'" + man_page(GetParam()) + "'";
  bool checked = false;
  if (have(dir, "man")) {
    // The rendered text is thrown away; only the status and the warnings on standard error matter.
    ToolRun r = run_in(dir, "MANWIDTH=80 man --warnings -E UTF-8 -l " + page + " >/dev/null");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    checked = true;
  }
  if (have(dir, "groff")) {
    ToolRun r = run_in(dir, "groff -ww -z -man " + page);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    checked = true;
  }
  // Skipped, not passed, when no renderer could look at the page.
  if (!checked) GTEST_SKIP() << "neither man nor groff is installed";
}

// Every option of the usage text has an entry of its own under OPTIONS.
TEST_P(ManPage, DescribesEveryOptionOfTheUsageText) {
  ScratchDir dir;
  ToolRun usage = run_in(dir, GetParam() + " -h");
  ASSERT_EQ(usage.status, 1);
  std::string page = read_file(man_page(GetParam()));
  std::size_t options = page.find("\n.SH OPTIONS\n");
  ASSERT_NE(options, std::string::npos);
  // The search starts one past the heading's own newline, or it would find OPTIONS itself. If no
  // section follows, the count is huge and substr stops at the end of the page.
  std::string section = page.substr(options, page.find("\n.SH ", options + 1) - options);

  // An option counts when its line starts with two blanks, a dash and a small letter.
  std::regex option_line("\n  -([a-z])");
  int seen = 0;
  for (std::sregex_iterator it(usage.err.begin(), usage.err.end(), option_line), end; it != end;
       ++it, ++seen) {
    std::string letter = (*it)[1];
    // For the letter v this matches a .TP line followed by .B \-v or .BI \-v. The blank or newline
    // after the letter keeps a longer word from passing.
    std::regex entry("\n\\.TP\n\\.BI? \\\\-" + letter + "( |\n)");
    EXPECT_TRUE(std::regex_search(section, entry)) << GetParam() << " -" << letter;
  }
  // Without this the test would pass if the usage layout changed and the pattern matched nothing.
  EXPECT_GT(seen, 5);
}

TEST_P(ManPage, ShowsTheVersionTheProgramPrints) {
  ScratchDir dir;
  ToolRun version = run_in(dir, GetParam() + " -v");
  ASSERT_EQ(version.status, 0);
  std::string prefix = GetParam() + ": version ";
  ASSERT_EQ(version.err.rfind(prefix, 0), 0u) << version.err;
  std::string number = version.err.substr(prefix.size());
  number.pop_back();  // the newline

  std::string page = read_file(man_page(GetParam()));
  std::string title = page.substr(0, page.find('\n'));
  // The closing quote is part of the search, so 1.2 would not be found in a title that says 1.20.
  EXPECT_NE(title.find("\"tarsel-tools " + number + "\""), std::string::npos) << title;
}

// The server may not be built: its page names the version rulc prints, which is its own.
TEST(ManPageOfTheServer, ShowsTheVersionOfTheTools) {
  ScratchDir dir;
  std::string title = title_line("rul-lsp");
  EXPECT_NE(title.find("\"tarsel-tools " + tools_version(dir) + "\""), std::string::npos) << title;
}

INSTANTIATE_TEST_SUITE_P(Tools, ManPageText, ::testing::Values("rulc", "ruld", "rul-lsp"));
INSTANTIATE_TEST_SUITE_P(Tools, ManPage, ::testing::Values("rulc", "ruld"));

}  // namespace
}  // namespace tarsel::testing
