// Macro body entries: recording an action's operands.
#include "compiler/recording.h"

#include <utility>

namespace rulc {

void record_entry(Compilation& c, Replay replay, std::array<Operand, 5> params) {
  if (!c.working_macro) return;
  Entry entry;
  entry.replay = replay;
  entry.params = std::move(params);
  c.working_macro->entries.push_back(std::move(entry));
}

}  // namespace rulc
