// Quick fixes of rulc's commonest errors and warnings, worked out from an analysis: the texts
// it read, the problems it found and the names it knows. A fix is offered only where one edit
// is certainly what the program needs.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lsp/analysis.h"

namespace rul_lsp {

// The bytes of a file of the analysis from begin to end (line and byte column) replaced.
struct Edit {
  int file = 0;  // index into Analysis::files
  Position begin, end;
  std::string text;
};

struct Fix {
  std::string title;
  std::vector<std::size_t> problems;  // indices into Analysis::problems, those it mends
  std::vector<Edit> edits;            // in order, none overlapping
  bool preferred = false;             // the one fix of its problem that is certainly right
};

// The fixes of the problems of these indices, each problem's best first; after them, for a
// kind of problem that several in the document share, one fix of them all.
std::vector<Fix> quick_fixes(Analysis& a, const std::vector<std::size_t>& problems);

// How many letters (by insertion, deletion, change or swap of two neighbours) two names differ
// in, letter case aside.
std::size_t name_distance(std::string_view a, std::string_view b);

}  // namespace rul_lsp
