// The headers of compiler/ that docs/developing.md lets the language server include are the
// ones lsp/ includes.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "tests/docs/markdown_blocks.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {

namespace fs = std::filesystem;

// The headers of the table under "## What the language server reads of the compiler".
std::set<std::string> documented_headers() {
  std::istringstream in(read_file(fs::path(docs_dir()) / "developing.md"));
  static const std::regex row(R"(^\| `(compiler/[a-z_]+\.h)` \|)");
  std::set<std::string> headers;
  bool in_section = false;
  std::smatch m;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("## ", 0) == 0) in_section = line == "## What the language server reads of the compiler";
    else if (in_section && std::regex_search(line, m, row)) headers.insert(m[1]);
  }
  return headers;
}

std::map<std::string, std::string> included_headers() {
  static const std::regex include(R"re(#include "(compiler/[^"]+)")re");
  std::map<std::string, std::string> headers;  // header -> a file of lsp/ that includes it
  for (const auto& entry : fs::directory_iterator(fs::path(source_dir()) / "lsp")) {
    const std::string text = read_file(entry.path());
    for (auto it = std::sregex_iterator(text.begin(), text.end(), include); it != std::sregex_iterator(); ++it)
      headers.emplace((*it)[1], entry.path().filename().string());
  }
  return headers;
}

TEST(LanguageServerIncludes, AreTheCompilerHeadersTheGuideNames) {
  const std::set<std::string> documented = documented_headers();
  ASSERT_GE(documented.size(), 3u) << "the section's table was not found";
  const auto included = included_headers();
  for (const auto& [header, file] : included)
    EXPECT_TRUE(documented.count(header)) << "lsp/" << file << " includes " << header
                                          << ", which docs/developing.md does not name";
  for (const std::string& header : documented)
    EXPECT_TRUE(included.count(header)) << "docs/developing.md names " << header
                                        << ", which lsp/ does not include";
}

}  // namespace
}  // namespace tarsel::testing
