// Entry of ruld, the decompiler.
#include "decompiler/ruld.h"

int main(int argc, char** argv) {
  ruld::Streams streams;
  return ruld::run(argc, argv, streams);
}
