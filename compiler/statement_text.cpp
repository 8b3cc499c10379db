// The statement text that becomes each record's comment.
#include "compiler/statement_text.h"

#include <algorithm>
#include <cctype>

#include "common/constants.h"

namespace rulc {
namespace {

// Swaps one name for another in the pending comment text, accepting a match only where no letter,
// digit or underscore touches it, then cuts the result back to kCommentSize.
bool word_char(char ch) {
  unsigned char u = static_cast<unsigned char>(ch);
  return std::isalnum(u) || ch == '_';
}

}  // namespace

void update_new_comment(Compilation& c, const std::string& old_string,
                        const std::string& new_string) {
  if (old_string.empty()) return;
  std::string& text = c.new_comment;
  for (std::size_t at = text.find(old_string); at != std::string::npos;
       at = text.find(old_string, at + 1)) {
    std::size_t end = at + old_string.size();
    // With old_string P1, the text "P10 P1" is refused at 0, where another digit follows, and
    // matched at 4.
    bool starts_word = at == 0 || !word_char(text[at - 1]);
    bool ends_word = end >= text.size() || !word_char(text[end]);
    if (starts_word && ends_word) {
      text = text.substr(0, at) + new_string + text.substr(end);
      if (text.size() > static_cast<std::size_t>(tarsel::kCommentSize))
        text.resize(tarsel::kCommentSize);
      return;
    }
  }
}

}  // namespace rulc
