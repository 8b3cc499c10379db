// The statement text that becomes each record's comment.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>

#include "common/constants.h"
#include "compiler/rulc.h"

namespace rulc {

// Statement text: append_comment adds the text of a token, up to the 80 characters a
// record keeps; update_new_comment replaces the first whole-word old_string by new_string.
// Inline: the scanner calls it for every token and blank.
inline void append_comment(Compilation& c, std::string_view text) {
  if (c.text_dropped) return;
  const std::size_t room = tarsel::kCommentSize - std::min<std::size_t>(c.new_comment.size(), tarsel::kCommentSize);
  c.new_comment.append(text, 0, std::min(room, text.size()));
}
void update_new_comment(Compilation& c, const std::string& old_string,
                        const std::string& new_string);

}  // namespace rulc
