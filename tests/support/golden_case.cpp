// Reading the golden command-line cases.
#include "tests/support/golden_case.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <stdexcept>

#include "common/constants.h"
#include "common/image.h"
#include "tests/support/run_tool.h"

namespace tarsel::testing {
namespace {
namespace fs = std::filesystem;

// Turns golden case files into GoldenCase values. case_files lists them, and parse_case reads one
// line by line, collecting the lines of the open section until the next header or the end of the
// file stores them. Image sections pass through build_image, which encodes hex records into bytes.
// A malformed case throws with the case's name in the message, so it cannot pass as an empty one.
bool is_case(const fs::directory_entry& e) {
  return e.is_regular_file() && e.path().extension() == ".test";
}

bool starts_with(const std::string& s, std::string_view p) { return s.rfind(p, 0) == 0; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string build_image(const std::vector<std::string>& lines, std::size_t size,
                        const std::string& case_name) {
  // Built at full size first, so that records can be written whole; the requested size is applied
  // at the end.
  std::string image(kImageSize, '\0');
  std::size_t record = 0;
  for (const std::string& line : lines) {
    if (record >= static_cast<std::size_t>(kRecordCount))
      throw std::runtime_error(case_name + ": too many records");
    std::string hex;
    std::size_t i = 0;
    // Dashes are only for reading: a300-0000-0000 becomes the 12 digits of six bytes.
    for (; i < line.size() && line[i] != ' '; ++i)
      if (line[i] != '-') hex += line[i];
    if (hex.size() != 12) throw std::runtime_error(case_name + ": bad record line: " + line);
    Instruction ins;
    // The six bytes are written through the address of subcode, so it must stay the first of six
    // adjacent bytes in Instruction. The digits a3 give 10 * 16 + 3 = 163 for the first.
    std::uint8_t* bytes = &ins.subcode;
    for (int b = 0; b < 6; ++b) {
      int hi = hex_value(hex[2 * b]), lo = hex_value(hex[2 * b + 1]);
      if (hi < 0 || lo < 0) throw std::runtime_error(case_name + ": bad hex: " + line);
      bytes[b] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    // Just one blank is dropped; further blanks belong to the text.
    std::string text = i < line.size() ? line.substr(i + 1) : "";
    write_record(reinterpret_cast<std::uint8_t*>(&image[record * kRecordSize]), ins, text);
    ++record;
  }
  image.resize(size, '\0');
  return image;
}

}  // namespace

GoldenCase parse_case(const std::string& file) {
  GoldenCase c;
  c.name = fs::relative(file, cli_cases_dir()).string();
  std::istringstream in(read_file(file));
  std::string line, section, file_name;
  std::size_t image_size = kImageSize;
  std::vector<std::string> body;
  // Stores the finished section. An empty STDOUT section still sets out to an empty string, which
  // differs from having no section. Before the first header no branch applies.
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
  // Headers are tested first, so they end a section wherever they occur, and a section's content
  // cannot contain a line that looks like one.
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
      // Must come before file_name and image_size are set anew, because the section being closed
      // still needs its own values.
      flush();
      std::istringstream words(line);
      words >> section >> file_name;
      section.pop_back();
      image_size = kImageSize;
      if (std::size_t n; words >> n) image_size = n;
    } else if (!section.empty()) {
      // Inside a section, blank lines and lines starting with # are content, not comments.
      body.push_back(line);
    } else if (!line.empty() && line[0] != '#') {
      throw std::runtime_error(c.name + ": line outside a section: " + line);
    }
  }
  // The last section has no header after it to store it.
  flush();
  return c;
}

std::string substitute(std::string command) {
  const std::map<std::string, std::string> subs = {{"%s", "input.rul"}, {"%t", "t"}};
  // The search resumes after the inserted text. For example, rulc %s -o %t.img becomes rulc
  // input.rul -o t.img.
  for (const auto& [from, to] : subs)
    for (std::size_t p = command.find(from); p != std::string::npos; p = command.find(from, p + to.size()))
      command.replace(p, from.size(), to);
  return command;
}

std::vector<std::string> case_files() {
  std::vector<std::string> files;
  std::error_code ec;
  // With the error code, a folder that cannot be read ends the loop instead of throwing.
  for (fs::recursive_directory_iterator it(cli_cases_dir(), ec), end; !ec && it != end;
       it.increment(ec))
    if (is_case(*it)) files.push_back(it->path().string());
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace tarsel::testing
