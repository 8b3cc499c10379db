// Fenced blocks of the manual's markdown files, with the words after the opening fence.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tarsel::testing {

struct FencedBlock {
  std::string file;                            // the markdown file's name, for messages
  int line = 0;                                // line of the opening fence
  std::string language;                        // first word after the fence: rul, console ...
  std::map<std::string, std::string> options;  // key=value words after it
  std::string body;                            // the lines between the fences, each with "\n"
};

std::vector<FencedBlock> fenced_blocks(const std::string& file, const std::string& text);

// The manual's files in docs/, in reading order.
std::vector<std::string> manual_files();
std::string docs_dir();
std::string source_dir();

}  // namespace tarsel::testing
