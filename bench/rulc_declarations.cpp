// Compiling a source of a million constant declarations, and one of many small rules.
#include <benchmark/benchmark.h>

#include <string>

#include "compiler/driver.h"

namespace {

std::string constants(int n) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * 32);
  for (int i = 0; i < n; ++i)
    s += "constant c" + std::to_string(i) + " = " + std::to_string(i % 65536) + ";\n";
  return s;
}

std::string rules(int n) {
  std::string s = "variable x;\nvariable y;\n";
  for (int i = 0; i < n; ++i) s += "if (x > " + std::to_string(i % 100) + ") { y = 1; } else y = 2;\n";
  return s;
}

void compile_source(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    std::string err;
    rulc::Compilation c{tarsel::TextSink(&err)};
    benchmark::DoNotOptimize(rulc::compile_text(c, "bench.rul", source));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_MillionConstantDeclarations(benchmark::State& state) {
  compile_source(state, constants(1000000));
}
BENCHMARK(BM_MillionConstantDeclarations)->Unit(benchmark::kMillisecond);

void BM_SixHundredRules(benchmark::State& state) { compile_source(state, rules(600)); }
BENCHMARK(BM_SixHundredRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
