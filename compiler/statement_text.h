// The statement text that becomes each record's comment.
#pragma once

#include <string>

#include "compiler/rulc.h"

namespace rulc {

// Statement text: append_comment adds the text of a token, up to the 80 characters a
// record keeps; update_new_comment replaces the first whole-word old_string by new_string.
void append_comment(Compilation& c, const std::string& text);
void update_new_comment(Compilation& c, const std::string& old_string,
                        const std::string& new_string);

}  // namespace rulc
