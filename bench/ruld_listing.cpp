// Listing and decompiling a full image: every record used, rendered with -a and with -s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/constants.h"
#include "common/image.h"
#include "decompiler/ruld.h"

namespace {

// 2047 instructions of many kinds with texts, then the end of program: nothing is empty.
std::vector<std::uint8_t> full_image() {
  // The main loop cycles through these rows with r % 12. Since 2047 is 170 * 12 + 7, the first
  // seven rows appear 171 times and the other five 170 times.
  const tarsel::Instruction rule[] = {
      {0xA3, 0x00, 0x05, 0x80, 0x07, 0x00}, {0xE3, 0x0C, 0x00, 0x00, 0x0C, 0x00},
      {0xC0, 0x10, 0x96, 0x40, 0x00, 0x00}, {0x60, 0x04, 0x14, 0x35, 0x00, 0x00},
      {0xA1, 0x04, 0x05, 0x00, 0x02, 0x00}, {0x83, 0x04, 0x03, 0x80, 0x05, 0x00},
      {0xA0, 0x06, 0x04, 0x02, 0x20, 0x00}, {0xC0, 0x05, 0x01, 0x0A, 0x02, 0x00},
      {0x60, 0x0A, 0x03, 0x00, 0x00, 0x00}, {0x63, 0x01, 0x00, 0x00, 0xA9, 0x01},
      {0x00, 0x04, 0x02, 0x01, 0x01, 0x00}, {0xA0, 0x05, 0x03, 0x01, 0x1C, 0x00},
  };
  std::vector<std::uint8_t> pgm(tarsel::kImageSize);
  // The highest index, 2047, is kept out of the loop below so that the end marker has a slot of
  // its own.
  const int last = tarsel::kRecordCount - 1;
  for (int r = 0; r < last; ++r)
    tarsel::write_record(&pgm[static_cast<std::size_t>(r) * tarsel::kRecordSize],
                         rule[r % std::size(rule)], "  statement text of a typical rule;");
  // The bytes 0xE0 and 0x7F are 224 and 127, the subcode and code that together mark the end of
  // program.
  tarsel::write_record(&pgm[static_cast<std::size_t>(last) * tarsel::kRecordSize],
                       {0xE0, 0x7F, 0, 0, 0, 0}, "End of Program");
  return pgm;
}

void run(benchmark::State& state, ruld::Options options) {
  // Built once before the timed loop, so the cost of writing 2048 records stays out of the result.
  std::vector<std::uint8_t> pgm = full_image();
  std::size_t bytes = 0;
  for (auto _ : state) {
    ruld::Decompilation d;
    d.options = options;
    std::string out;
    ruld::dump_output(d, ruld::Image(pgm.data(), tarsel::kImageSize), out);
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  // Throughput counts the input image, not the text produced, so both benchmarks share one scale;
  // the text size goes into its own counter.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(tarsel::kImageSize));
  state.counters["output_bytes"] = static_cast<double>(bytes);
}

void BM_ListingAll(benchmark::State& state) {
  ruld::Options o;
  o.decompile_all = o.blank_lines = true;
  run(state, o);
}
BENCHMARK(BM_ListingAll)->Unit(benchmark::kMillisecond);

void BM_Source(benchmark::State& state) {
  ruld::Options o;
  o.rulc_source = true;
  run(state, o);
}
BENCHMARK(BM_Source)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
