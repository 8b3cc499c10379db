// What docs/reference.md says about each statement word: its forms and the paragraph that
// describes it, read from the manual built into the program.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rul_lsp {

// One form of a statement as plain text: "module_point(num, num, status)", its operands
// ("num", "num", "status"; a quoted word stands for itself) and what it takes.
struct StatementForm {
  std::string label;
  std::vector<std::string> operands;
  std::string what;
};

struct StatementEntry {
  std::string title;               // the section's heading, as "module_point (condition)"
  std::vector<std::string> forms;  // markdown, with what each form takes
  std::string description;         // the first paragraph after the forms
  std::vector<std::pair<std::string, std::string>> rows;  // the forms' table: form, what it takes
  bool condition = true;           // a condition, else an action
};

// The forms of an entry for one of its words.
std::vector<StatementForm> forms_of(const StatementEntry& e, std::string_view word);

// The entries of a statement word: two for a word that is a condition and an action.
std::vector<const StatementEntry*> statement_entries(std::string_view word);
// Every statement word the manual describes.
std::vector<std::string> described_words();
// The hover text of an entry, in markdown.
std::string entry_markdown(const StatementEntry& e);

}  // namespace rul_lsp
