// Splits markdown into its fenced blocks, so that the examples in the manual can be run.
#include "tests/docs/markdown_blocks.h"

#include <algorithm>
#include <sstream>

namespace tarsel::testing {

// Scans the text once, line by line, with a fence opening a block or closing the open one. The
// opening line supplies the language and options, and the lines after it become the body, less the
// fence's indent. A block still open at the end of the text is returned with what it has.
std::vector<FencedBlock> fenced_blocks(const std::string& file, const std::string& text) {
  std::vector<FencedBlock> blocks;
  std::istringstream in(text);
  std::string line;
  int lineno = 0;
  FencedBlock* open = nullptr;
  std::size_t indent = 0;  // a fence inside a list item is indented; so is its body
  while (std::getline(in, line)) {
    ++lineno;
    const std::size_t at = line.find_first_not_of(' ');
    const bool fence = at != std::string::npos && line.compare(at, 3, "```") == 0;
    if (open == nullptr) {
      if (!fence) continue;
      blocks.push_back(FencedBlock{file, lineno, "", {}, ""});
      // The pointer stays valid because nothing is added to blocks until this one is closed.
      open = &blocks.back();
      indent = at;
      std::istringstream words(line.substr(at + 3));
      words >> open->language;
      std::string word;
      while (words >> word) {
        auto eq = word.find('=');
        if (eq == std::string::npos) open->options[word] = "";
        else open->options[word.substr(0, eq)] = word.substr(eq + 1);
      }
    } else if (fence) {
      open = nullptr;
    } else {
      // Removes at most the fence's indent and never text: with an indent of 2, a line indented by
      // 1 loses 1, and an empty line stays empty.
      open->body += line.substr(std::min(indent, line.find_first_not_of(' ') == std::string::npos
                                                     ? line.size()
                                                     : line.find_first_not_of(' '))) +
                    "\n";
    }
  }
  return blocks;
}

std::vector<std::string> manual_files() {
  return {"manual.md", "tutorial.md", "language.md", "reference.md", "listing.md",
          "diagnostics.md", "pitfalls.md"};
}

std::string docs_dir() { return TARSEL_SOURCE_DIR "/docs"; }
std::string source_dir() { return TARSEL_SOURCE_DIR; }

}  // namespace tarsel::testing
