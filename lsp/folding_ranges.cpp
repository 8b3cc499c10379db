// Folding ranges: rules, their else parts and macro bodies, and runs of comment lines.
#include "compiler/scanner.h"
#include "common/language_names.h"
#include "lsp/features.h"

namespace rul_lsp {
namespace {

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

bool comment_line(std::string_view line) {
  line = trimmed(line);
  return !line.empty() && (line[0] == '#' || line.substr(0, 2) == "//");
}

// The column of the word else at the start of a line's code, if it starts with one.
bool starts_with_else(std::string_view line) {
  line = trimmed(line);
  if (line.size() > 0 && line[0] == '}') line = trimmed(line.substr(1));
  return line.substr(0, 4) == "else" && (line.size() == 4 || !tarsel::is_name_char(line[4]));
}

std::vector<proto::FoldingRange> folding_ranges(const OpenDocument& doc, const proto::DocumentParams&) {
  const LineIndex& lines = doc.lines();
  std::vector<proto::FoldingRange> out;
  const auto& items = doc.analysis.items();
  const std::size_t count = lines.lines();
  for (std::size_t i = 0; i < items.size(); ++i) {
    const Item& item = items[i];
    if (item.at.file != 0 || !item.at.column || (item.code != rulc::T_IF && item.code != rulc::T_MACRO)) continue;
    // the item reaches to the last line of code before the next item of the document
    std::size_t next = count;
    for (std::size_t k = i + 1; k < items.size(); ++k)
      if (items[k].at.file == 0 && items[k].at.column) {
        next = items[k].at.line;
        break;
      }
    std::size_t end = next;
    while (end > item.at.line + 1 && (trimmed(lines.line(end - 1)).empty() || comment_line(lines.line(end - 1)))) --end;
    if (end == 0 || end - 1 <= item.at.line) continue;
    out.push_back({item.at.line, end - 1, false});
    if (item.code != rulc::T_IF) continue;
    for (std::size_t l = item.at.line + 1; l + 1 < end; ++l)
      if (starts_with_else(lines.line(l))) {
        out.push_back({l, end - 1, false});
        break;
      }
  }
  for (std::size_t l = 0; l < count;) {
    std::size_t end = l;
    while (end < count && comment_line(lines.line(end))) ++end;
    if (end - l >= 2) out.push_back({l, end - 1, true});
    l = end > l ? end : l + 1;
  }
  return out;
}

}  // namespace

void add_folding_ranges(Requests& r) {
  r.capabilities.foldingRangeProvider = true;
  r.add_about_document<proto::DocumentParams>("textDocument/foldingRange", folding_ranges);
}

}  // namespace rul_lsp
