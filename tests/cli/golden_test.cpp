// Runs the golden command-line cases: every *.test file below this folder. The suite fails
// when this folder is missing, or it or a folder below it holds no case.
//
// A case is a text file of sections, each opened by a header line:
//   # ...                 what the case checks (lines before the first section)
//   RUN: command          a shell command, run in a scratch directory (several allowed,
//                         each in a shell of its own, in order, in the same directory);
//                         %s is the INPUT file's name, %t a name prefix in that directory
//   STATUS: n             exit status of the RUN line just above it; a RUN line without
//                         one must exit with 0
//   STDOUT: / STDERR:     the expected output of all RUN lines, byte for byte; a stream
//                         without a section must stay empty
//   INPUT:                the rule source, written to %s
//   FILE: name            another file to create with the lines that follow
//   IMAGE: name [size]    a program image: one record per line, the six bytes in hex as a
//                         listing shows them (a300-0000-0000), then a blank and the text;
//                         the remaining records are empty; size cuts or pads the file
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {
namespace fs = std::filesystem;

struct RunLine {
  std::string command;
  int status = 0;
  bool status_given = false;
};

struct GoldenCase {
  std::string name;
  std::vector<RunLine> runs;
  std::optional<std::string> out, err;
  std::vector<std::pair<std::string, std::string>> files;  // name, content
};

bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string build_image(const std::vector<std::string>& lines, std::size_t size,
                        const std::string& case_name) {
  std::string image(kImageSize, '\0');
  std::size_t record = 0;
  for (const std::string& line : lines) {
    if (record >= static_cast<std::size_t>(kRecordCount))
      throw std::runtime_error(case_name + ": too many records");
    std::string hex;
    std::size_t i = 0;
    for (; i < line.size() && line[i] != ' '; ++i)
      if (line[i] != '-') hex += line[i];
    if (hex.size() != 12) throw std::runtime_error(case_name + ": bad record line: " + line);
    Instruction ins;
    std::uint8_t* bytes = &ins.subcode;
    for (int b = 0; b < 6; ++b) {
      int hi = hex_value(hex[2 * b]), lo = hex_value(hex[2 * b + 1]);
      if (hi < 0 || lo < 0) throw std::runtime_error(case_name + ": bad hex: " + line);
      bytes[b] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    std::string text = i < line.size() ? line.substr(i + 1) : "";
    write_record(reinterpret_cast<std::uint8_t*>(&image[record * kRecordSize]), ins, text);
    ++record;
  }
  image.resize(size, '\0');
  return image;
}

GoldenCase parse_case(const fs::path& file) {
  GoldenCase c;
  c.name = fs::relative(file, cli_cases_dir()).string();
  std::istringstream in(read_file(file));
  std::string line, section, file_name;
  std::size_t image_size = kImageSize;
  std::vector<std::string> body;
  auto flush = [&] {
    std::string text;
    for (const std::string& l : body) text += l + "\n";
    if (section == "STDOUT") c.out = text;
    else if (section == "STDERR") c.err = text;
    else if (section == "INPUT") c.files.emplace_back("input.rul", text);
    else if (section == "FILE") c.files.emplace_back(file_name, text);
    else if (section == "IMAGE") c.files.emplace_back(file_name, build_image(body, image_size, c.name));
    body.clear();
    section.clear();
  };
  while (std::getline(in, line)) {
    if (starts_with(line, "RUN: ")) {
      flush();
      c.runs.push_back({line.substr(5)});
    } else if (starts_with(line, "STATUS: ")) {
      flush();
      if (c.runs.empty() || c.runs.back().status_given)
        throw std::runtime_error(c.name + ": STATUS without a RUN line of its own: " + line);
      c.runs.back().status = std::stoi(line.substr(8));
      c.runs.back().status_given = true;
    } else if (line == "STDOUT:" || line == "STDERR:" || line == "INPUT:") {
      flush();
      section = line.substr(0, line.size() - 1);
    } else if (starts_with(line, "FILE: ") || starts_with(line, "IMAGE: ")) {
      flush();
      std::istringstream words(line);
      words >> section >> file_name;
      section.pop_back();
      image_size = kImageSize;
      if (std::size_t n; words >> n) image_size = n;
    } else if (!section.empty()) {
      body.push_back(line);
    } else if (!line.empty() && line[0] != '#') {
      throw std::runtime_error(c.name + ": line outside a section: " + line);
    }
  }
  flush();
  return c;
}

std::string substitute(std::string command) {
  const std::map<std::string, std::string> subs = {{"%s", "input.rul"}, {"%t", "t"}};
  for (const auto& [from, to] : subs)
    for (std::size_t p = command.find(from); p != std::string::npos; p = command.find(from, p + to.size()))
      command.replace(p, from.size(), to);
  return command;
}

bool is_case(const fs::directory_entry& e) {
  return e.is_regular_file() && e.path().extension() == ".test";
}

std::vector<std::string> case_files() {
  std::vector<std::string> files;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(cli_cases_dir(), ec), end; !ec && it != end;
       it.increment(ec))
    if (is_case(*it)) files.push_back(it->path().string());
  std::sort(files.begin(), files.end());
  return files;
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
