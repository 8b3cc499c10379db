// The sections of the reference manual, read once.
#include "lsp/reference.h"

#include <map>
#include <string_view>

namespace rul_lsp {

extern const char kReferenceText[];

namespace {

struct Reference {
  std::vector<StatementEntry> entries;
  std::multimap<std::string, std::size_t, std::less<>> by_word;
};

// The text up to the next sep (which is dropped), as std::getline gives it; false at the end.
bool next_piece(std::string_view& text, char sep, std::string& piece) {
  if (text.empty()) return false;
  const std::size_t end = text.find(sep);
  piece.assign(text.substr(0, end));
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return true;
}

// "module_point (condition)", "x10_quick_on, x10_quick_off": the words a heading names.
std::vector<std::string> heading_words(const std::string& heading) {
  std::string names = heading.substr(0, heading.find(" ("));
  std::vector<std::string> words;
  std::string_view in(names);
  for (std::string w; next_piece(in, ',', w);) {
    while (!w.empty() && w.front() == ' ') w.erase(0, 1);
    // a statement word is lower case (Comparisons and Assignments are none)
    if (!w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyz_0123456789") == std::string::npos)
      words.push_back(w);
  }
  return words;
}

// "| `f(`*num*`)` | what it takes |" as its two cells.
std::pair<std::string, std::string> cells_of(const std::string& row) {
  std::string cells = row.substr(2, row.size() >= 4 ? row.size() - 4 : 0);
  const std::size_t bar = cells.find(" | ");
  if (bar == std::string::npos) return {cells, ""};
  std::string what = cells.substr(bar + 3);
  while (!what.empty() && (what.back() == ' ' || what.back() == '|')) what.pop_back();
  return {cells.substr(0, bar), what};
}

Reference read_reference() {
  Reference r;
  std::string_view in(kReferenceText);
  std::string line;
  StatementEntry* entry = nullptr;
  enum { Before, Table, Paragraph, Done } state = Done;
  bool in_code = false;
  bool in_actions = false;  // the sections after "## Actions"
  while (next_piece(in, '\n', line)) {
    if (line.rfind("```", 0) == 0) {
      in_code = !in_code;
      if (state == Paragraph) state = Done;
      continue;
    }
    if (in_code) continue;
    if (line.rfind("#", 0) == 0) {
      entry = nullptr;
      state = Done;
      if (line == "## Actions") in_actions = true;
      if (line.rfind("### ", 0) != 0) continue;
      const std::string heading = line.substr(4);
      const std::vector<std::string> words = heading_words(heading);
      if (words.empty()) continue;
      r.entries.push_back(StatementEntry{heading, {}, {}, {}, !in_actions});
      for (const std::string& w : words) r.by_word.emplace(w, r.entries.size() - 1);
      entry = &r.entries.back();
      state = Before;
      continue;
    }
    if (!entry || state == Done) continue;
    if (line.rfind("|", 0) == 0) {
      if (line.rfind("| form", 0) != 0 && line.rfind("|---", 0) != 0) {
        auto [form, what] = cells_of(line);
        entry->forms.push_back(form + (what.empty() ? "" : ": " + what));
        entry->rows.emplace_back(std::move(form), std::move(what));
      }
      state = Table;
    } else if (line.empty()) {
      if (state == Paragraph) state = Done;
    } else {
      if (!entry->description.empty()) entry->description += ' ';
      entry->description += line;
      state = Paragraph;
    }
  }
  return r;
}

// Read at the first hover and never changed after.
const Reference& reference() {
  static const Reference r = read_reference();
  return r;
}

// "`f(`*num*`,` *text*`);`" as "f(num, text);".
std::string plain(std::string_view md) {
  std::string out;
  for (char ch : md)
    if (ch != '`' && ch != '*') out += ch;
  return out;
}

// The form of word in a form cell that may name several words: "f(text);, g(text);".
std::optional<StatementForm> form_for(const std::string& cell, const std::string& what, std::string_view word) {
  const std::string text = plain(cell);
  std::size_t at = 0;
  for (;; ++at) {
    at = text.find(word, at);
    if (at == std::string::npos) return std::nullopt;
    const std::size_t after = at + word.size();
    if ((at == 0 || text[at - 1] == ' ') && (after == text.size() || text[after] == '(' || text[after] == ' ')) break;
  }
  // the operands of the first parentheses; a comma outside them ends the form
  std::size_t i = at + word.size();
  int depth = 0;
  bool quoted = false;
  std::string operand;
  StatementForm f;
  for (; i < text.size(); ++i) {
    const char ch = text[i];
    if (ch == '"') quoted = !quoted;
    if (!quoted) {
      if (depth == 0 && ch == ',') break;
      if (ch == '(' && depth++ == 0) continue;
      if ((ch == ')' && --depth == 0) || (ch == ',' && depth == 1)) {
        if (!operand.empty()) f.operands.push_back(operand);
        operand.clear();
        continue;
      }
    }
    if (depth >= 1 && !(ch == ' ' && operand.empty())) operand += ch;
  }
  f.label = text.substr(at, i - at);
  f.what = what;
  return f;
}

}  // namespace

std::vector<StatementForm> forms_of(const StatementEntry& e, std::string_view word) {
  std::vector<StatementForm> out;
  for (const auto& [form, what] : e.rows)
    if (auto f = form_for(form, what, word)) out.push_back(std::move(*f));
  // an entry without a table starts its paragraph with the form
  if (out.empty() && e.description.rfind("`", 0) == 0)
    if (auto f = form_for(e.description.substr(0, e.description.find(": ")), "", word)) out.push_back(std::move(*f));
  return out;
}

std::vector<const StatementEntry*> statement_entries(std::string_view word) {
  std::vector<const StatementEntry*> out;
  const Reference& r = reference();
  auto [from, to] = r.by_word.equal_range(word);
  for (auto it = from; it != to; ++it) out.push_back(&r.entries[it->second]);
  return out;
}

std::vector<std::string> described_words() {
  std::vector<std::string> words;
  for (const auto& [word, index] : reference().by_word)
    if (words.empty() || words.back() != word) words.push_back(word);
  return words;
}

std::string entry_markdown(const StatementEntry& e) {
  std::string md = "**" + e.title + "**\n\n";
  for (const std::string& f : e.forms) md += "- " + f + "\n";
  if (!e.forms.empty()) md += "\n";
  md += e.description;
  return md;
}

}  // namespace rul_lsp
