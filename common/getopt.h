// The option scanner both tools use, with the classic optind / optarg / opterr state.
#pragma once

#include <string_view>

#include "common/text_sink.h"

namespace tarsel {

struct GetoptState {
  int optind = 1;               // index of the next command-line word
  const char* optarg = nullptr; // argument of the last option, or none
  int opterr = 1;               // print messages when nonzero
  int position = 1;             // position within the current word
};

// Returns the next option character (as an unsigned byte value), '?' after printing a
// message to err, or -1 when the options end. Messages are "%s: %s -- %c\n" with argv[0]
// as given.
int getopt(GetoptState& state, int argc, char* const* argv, std::string_view optstring,
           TextSink& err);

}  // namespace tarsel
