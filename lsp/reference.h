// What docs/reference.md says about each statement word: its forms and the paragraph that
// describes it, read from the manual built into the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rul_lsp {

struct StatementEntry {
  std::string title;               // the section's heading, as "module_point (condition)"
  std::vector<std::string> forms;  // markdown, with what each form takes
  std::string description;         // the first paragraph after the forms
};

// The entries of a statement word: two for a word that is a condition and an action.
std::vector<const StatementEntry*> statement_entries(std::string_view word);
// Every statement word the manual describes.
std::vector<std::string> described_words();
// The hover text of an entry, in markdown.
std::string entry_markdown(const StatementEntry& e);

}  // namespace rul_lsp
