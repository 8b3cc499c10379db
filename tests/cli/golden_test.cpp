// Runs the golden command-line cases: every *.test file below this folder. The suite fails
// when this folder is missing, or it or a folder below it holds no case.
// The format of a case is in tests/support/golden_case.h.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "tests/support/golden_case.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {
namespace fs = std::filesystem;

bool is_case(const fs::directory_entry& e) {
  return e.is_regular_file() && e.path().extension() == ".test";
}

// Without this a misplaced or emptied case folder would pass as a suite of no cases.
TEST(GoldenCases, EveryCaseFolderHoldsCases) {
  ASSERT_TRUE(fs::is_directory(cli_cases_dir())) << cli_cases_dir() << " is not a folder";
  std::vector<fs::path> folders = {cli_cases_dir()};
  for (const auto& e : fs::recursive_directory_iterator(cli_cases_dir()))
    if (e.is_directory()) folders.push_back(e.path());
  for (const fs::path& folder : folders) {
    bool holds_cases = false;
    for (const auto& e : fs::recursive_directory_iterator(folder)) holds_cases |= is_case(e);
    EXPECT_TRUE(holds_cases) << folder << " holds no *.test case";
  }
}

class Golden : public ::testing::TestWithParam<std::string> {};

TEST_P(Golden, Matches) {
  GoldenCase c = parse_case(GetParam());
  ASSERT_FALSE(c.runs.empty()) << c.name << ": no RUN line";
  ScratchDir dir;
  for (const auto& [name, content] : c.files) dir.write(name, content);
  std::string out, err;
  for (const RunLine& r : c.runs) {
    ToolRun run = run_in(dir, substitute(r.command));
    EXPECT_EQ(run.status, r.status) << c.name << "\nRUN: " << r.command << "\nstderr:\n" << run.err;
    out += run.out;
    err += run.err;
  }
  EXPECT_EQ(out, c.out.value_or("")) << c.name;
  EXPECT_EQ(err, c.err.value_or("")) << c.name;
}

std::string case_label(const ::testing::TestParamInfo<std::string>& info) {
  std::string s = fs::relative(info.param, cli_cases_dir()).replace_extension().string();
  for (char& ch : s)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return s;
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(case_files()), case_label);

}  // namespace
}  // namespace tarsel::testing
