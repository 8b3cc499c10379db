// Entry of rulc, the rule compiler.
#include <cstdlib>

#include "common/text_sink.h"
#include "compiler/driver.h"

int main(int argc, char** argv) {
  tarsel::TextSink err;
  rulc::Compilation c(err);
  const int status = rulc::run(c, argc, argv);
  // The outputs are closed and every message is out. Ending here leaves the compilation's
  // records to the system: releasing a large program's records one by one only costs time.
  std::_Exit(status);
}
