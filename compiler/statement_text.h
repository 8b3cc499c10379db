// The statement text that becomes each record's comment.
#pragma once

#include <string>

#include "compiler/rulc.h"

namespace rulc {

// Statement text: append_comment keeps program text (comment 1) and drops source comments
// (comment 0); update_new_comment replaces the first whole-word old_string by new_string.
void append_comment(Compilation& c, int comment, const std::string& text);
void update_new_comment(Compilation& c, const std::string& old_string,
                        const std::string& new_string);

}  // namespace rulc
