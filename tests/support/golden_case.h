// The golden command-line cases of tests/cli, read from their files.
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
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tarsel::testing {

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

GoldenCase parse_case(const std::string& file);
// A RUN line's command with %s and %t replaced.
std::string substitute(std::string command);
// Every case file below the cases folder, sorted.
std::vector<std::string> case_files();

}  // namespace tarsel::testing
