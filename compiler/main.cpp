// Entry of rulc, the rule compiler.
#include "common/text_sink.h"
#include "compiler/driver.h"

int main(int argc, char** argv) {
  tarsel::TextSink err;
  return rulc::run(argc, argv, err);
}
