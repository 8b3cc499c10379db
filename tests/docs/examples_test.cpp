// Runs the manual's examples: every ```rul block is compiled by rulc, and every ```console
// block's commands are run, their output compared with the lines shown under them.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "tests/docs/markdown_blocks.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {

// Tests the manual page by page in two ways: its fenced blocks are executed, and its links are
// followed to an existing file and heading. The page names come from manual_files() and the blocks
// from fenced_blocks(); commands_of() then cuts a console block into commands with their expected
// output. The blocks of a page run in order in one scratch folder, so a command can use the files
// that earlier blocks wrote. Link fragments are looked up among the anchors that anchor_of()
// derives from the target's headings. Two plain tests pin down the block splitter and the anchor
// rule.
struct Command {
  int line = 0;
  std::string text;
  std::string expected;
};

// "$ " starts a command; the lines up to the next one are what it prints (both streams).
std::vector<Command> commands_of(const FencedBlock& block) {
  std::vector<Command> commands;
  std::istringstream in(block.body);
  std::string line;
  int lineno = block.line;
  while (std::getline(in, line)) {
    ++lineno;
    if (line.rfind("$ ", 0) == 0) commands.push_back(Command{lineno, line.substr(2), ""});
    else if (!commands.empty()) commands.back().expected += line + "\n";
    else ADD_FAILURE() << block.file << ":" << lineno << ": output before the first command";
  }
  return commands;
}

// Trailing blanks are not compared: the listing pads its columns, editors trim them.
std::string without_trailing_blanks(const std::string& text) {
  std::istringstream in(text);
  std::string line, out;
  while (std::getline(in, line)) {
    auto end = line.find_last_not_of(" \t");
    // A line of blanks only stays as an empty line, so the number of lines still counts. A missing
    // final newline does not, since each line gets one here.
    out += (end == std::string::npos ? "" : line.substr(0, end + 1)) + "\n";
  }
  return out;
}

class ManualExamples : public ::testing::TestWithParam<std::string> {};

TEST_P(ManualExamples, CompileAndShowTheToolsRealOutput) {
  const std::string name = GetParam();
  const std::filesystem::path path = std::filesystem::path(docs_dir()) / name;
  ASSERT_TRUE(std::filesystem::exists(path)) << path;
  ScratchDir dir;
  int examples = 0;
  for (const FencedBlock& block : fenced_blocks(name, read_file(path))) {
    const std::string where = name + ":" + std::to_string(block.line);
    if (block.language == "rul") {
      ++examples;
      const std::string file = block.options.count("file") ? block.options.at("file")
                                                           : std::string("example.rul");
      // A block meant to be refused names its exit status, as in status=20; without the option
      // rulc must return 0.
      const int status = block.options.count("status") ? std::stoi(block.options.at("status")) : 0;
      dir.write(file, block.body);
      ToolRun r = run_in(dir, "rulc " + file);
      EXPECT_EQ(r.status, status) << where << ": rulc " << file << "\n" << r.err;
    } else if (block.language == "console") {
      for (const Command& command : commands_of(block)) {
        ++examples;
        // The braces make 2>&1 cover the whole command text, even a pipeline or a list. The
        // newline ends the text, so it needs no semicolon before the closing brace.
        ToolRun r = run_in(dir, "{ " + command.text + "\n} 2>&1");
        EXPECT_EQ(without_trailing_blanks(r.out), without_trailing_blanks(command.expected))
            << name << ":" << command.line << ": $ " << command.text;
      }
    }
  }
  EXPECT_GT(examples, 0) << name << " shows no example";
}

// The anchor a heading gets: lower case, blanks as "-", other punctuation dropped.
std::string anchor_of(const std::string& heading) {
  std::string anchor;
  // Unsigned, because std::isalnum and std::tolower are undefined for negative values. Dropped
  // characters leave their blanks behind: "a & b" becomes "a--b".
  for (unsigned char ch : heading) {
    if (std::isalnum(ch) || ch == '_' || ch == '-') anchor += static_cast<char>(std::tolower(ch));
    else if (ch == ' ') anchor += '-';
  }
  return anchor;
}

std::set<std::string> anchors_of(const std::string& markdown) {
  std::set<std::string> anchors;
  std::istringstream in(markdown);
  std::string line;
  bool fenced = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) fenced = !fenced;
    // Inside a fence a leading # is example text, such as a shell comment, not a heading.
    if (fenced || line.rfind("#", 0) != 0) continue;
    const std::string heading = line.substr(line.find_first_not_of('#'));
    anchors.insert(anchor_of(heading.substr(heading.find_first_not_of(' '))));
  }
  return anchors;
}

TEST(ManualBlocks, FindsFencesInsideListItemsWithTheirOptions) {
  const auto blocks = fenced_blocks("t.md",
                                    "text\n```rul file=a.rul status=20\nif\n```\n"
                                    "- item\n\n  ```console\n  $ ls\n    a\n  ```\n");
  ASSERT_EQ(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].language, "rul");
  EXPECT_EQ(blocks[0].options.at("file"), "a.rul");
  EXPECT_EQ(blocks[0].options.at("status"), "20");
  EXPECT_EQ(blocks[0].body, "if\n");
  // The second fence is the seventh line of the text, and its two blanks of indent are taken off
  // each body line.
  EXPECT_EQ(blocks[1].line, 7);
  EXPECT_EQ(blocks[1].body, "$ ls\n  a\n");
}

TEST(ManualLinks, AnchorsFollowTheHeadings) {
  EXPECT_EQ(anchor_of("module_point (condition)"), "module_point-condition");
  EXPECT_EQ(anchor_of("rulc: command line and files"), "rulc-command-line-and-files");
  EXPECT_EQ(anchor_of("`month`, day_of_month, year"), "month-day_of_month-year");
}

TEST_P(ManualExamples, LinksLeadToPagesAndHeadingsThatExist) {
  const std::string name = GetParam();
  const std::string text = read_file(std::filesystem::path(docs_dir()) / name);
  // Group 1 is the page, empty for a link within the same page; group 2 is the fragment with its
  // #. Excluding the colon keeps out links with a scheme, such as https:.
  static const std::regex link(R"(\]\(([^)#:]*)(#[^)]*)?\))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
       it != std::sregex_iterator(); ++it) {
    const std::string page = (*it)[1].str().empty() ? name : (*it)[1].str();
    const std::filesystem::path target = std::filesystem::path(docs_dir()) / page;
    if (!std::filesystem::exists(target)) {
      ADD_FAILURE() << name << ": link to " << page << ", which does not exist";
      continue;
    }
    if ((*it)[2].matched) {
      const std::string anchor = (*it)[2].str().substr(1);
      EXPECT_TRUE(anchors_of(read_file(target)).count(anchor))
          << name << ": link to " << page << "#" << anchor << ", which has no such heading";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Docs, ManualExamples, ::testing::ValuesIn(manual_files()),
                         [](const auto& info) {
                           // Test names may not contain a dot, so "manual.md" becomes "manual";
                           // the part before the dot must be unique.
                           std::string n = info.param.substr(0, info.param.find('.'));
                           return n;
                         });

}  // namespace
}  // namespace tarsel::testing
