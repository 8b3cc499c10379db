// The example programs: each compiles, and its image survives ruld -s -k (with or without
// -a), or ruld -s -y with its own symbol listing, and a second compilation with the same
// instruction bytes in every record.
//
// A program is a .rul file; a .inc file holds shared declarations and is only read through
// include. Includes are opened relative to the current directory, so every program is
// compiled from the examples folder, as a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {
namespace fs = std::filesystem;

fs::path examples_dir() { return fs::path(TARSEL_SOURCE_DIR) / "examples"; }

std::vector<std::string> programs() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(examples_dir()))
    if (e.path().extension() == ".rul") names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string in_quotes(const fs::path& p) { return "'" + p.string() + "'"; }

class Example : public ::testing::TestWithParam<std::string> {};

TEST_P(Example, CompilesAndRoundTripsThroughSource) {
  const std::string name = GetParam();
  ScratchDir dir;
  ToolRun first = run_in(dir, "cd " + in_quotes(examples_dir()) + " && rulc -f " +
                                  in_quotes(dir.file("a.pgm")) + " -s " + in_quotes(dir.file("a.sym")) +
                                  " " + name);
  ASSERT_EQ(first.status, 0) << first.err;
  // Shared include files name more than one program uses, so warnings about them are
  // expected; the program itself must compile cleanly.
  std::istringstream lines(first.err);
  for (std::string line; std::getline(lines, line);)
    EXPECT_NE(line.find(".inc("), std::string::npos) << name << ": " << line;

  // -a goes on past the end of program to the last record; the source must still compile.
  // The listing of the first compilation gives the names back: ruld reads it without a
  // warning, and the source it writes compiles to the same instructions as well.
  for (const std::string options : {"-s -k", "-s -k -a", "-s -y a.sym"}) {
    ToolRun ruld = run_in(dir, "ruld " + options + " -f back.rul a.pgm");
    ASSERT_EQ(ruld.status, 0) << options << "\n" << ruld.err;
    EXPECT_EQ(ruld.err, "") << options;
    ToolRun back = run_in(dir, "rulc -w -f b.pgm -s b.sym back.rul");
    ASSERT_EQ(back.status, 0) << options << "\n" << back.err << "\n" << dir.read("back.rul");

    std::string a = dir.read("a.pgm"), b = dir.read("b.pgm");
    ASSERT_EQ(a.size(), static_cast<std::size_t>(kImageSize));
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t r = 0; r < static_cast<std::size_t>(kRecordCount); ++r) {
      std::string ours = a.substr(r * kRecordSize, 6), theirs = b.substr(r * kRecordSize, 6);
      EXPECT_EQ(ours, theirs) << name << " " << options << ": record " << r + 1 << " differs";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Programs, Example, ::testing::ValuesIn(programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return fs::path(info.param).stem().string();
                         });

}  // namespace
}  // namespace tarsel::testing
