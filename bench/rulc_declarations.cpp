// Compiling sources and writing their symbol listings whose size grows: the rows of one benchmark should grow in step with
// their argument, so that no quadratic path hides in declarations, names, macros, includes or
// record texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "compiler/driver.h"
#include "compiler/symbol_listing.h"

namespace {

std::string constants(int n) {
  std::string s;
  s.reserve(static_cast<std::size_t>(n) * 32);
  for (int i = 1; i <= n; ++i)
    s += "constant C" + std::to_string(i) + " = " + std::to_string(i % 65536) + ";\n";
  return s;
}

// One name used n times, as the value of a constant declared again and again.
std::string uses_of_one_name(int n) {
  std::string s = "constant a = 7;\n";
  for (int i = 0; i < n; ++i) s += "constant b = a;\n";
  return s;
}

std::string macro_definitions(int n) {
  std::string s = "variable x;\n";
  for (int i = 0; i < n; ++i) s += "macro m" + std::to_string(i) + "(number a) { x = a; }\n";
  return s;
}

// n calls in one rule, one record each.
std::string macro_calls(int n) {
  std::string s = "variable x;\nmacro set(number a) { x = a; }\nif (x > 0) {\n";
  for (int i = 0; i < n; ++i) s += "  set(" + std::to_string(i % 1000) + ");\n";
  return s + "}\n";
}

std::string rules(int n) {
  std::string s = "variable x;\nvariable y;\n";
  for (int i = 0; i < n; ++i) s += "if (x > " + std::to_string(i % 100) + ") { y = 1; } else y = 2;\n";
  return s;
}

void compile_source(benchmark::State& state, const std::string& source) {
  for (auto _ : state) {
    std::string err;
    auto c = std::make_unique<rulc::Compilation>(tarsel::TextSink(&err));
    benchmark::DoNotOptimize(rulc::compile_text(*c, "bench.rul", source));
    benchmark::DoNotOptimize(rulc::dump_symbols(*c));
    // rulc ends without releasing the compilation, so its release is not timed
    state.PauseTiming();
    c.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(source.size()));
}

void BM_ConstantDeclarations(benchmark::State& state) {
  compile_source(state, constants(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ConstantDeclarations)->Arg(250000)->Arg(500000)->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

void BM_UsesOfOneName(benchmark::State& state) {
  compile_source(state, uses_of_one_name(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_UsesOfOneName)->Arg(250000)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_MacroDefinitions(benchmark::State& state) {
  compile_source(state, macro_definitions(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MacroDefinitions)->Arg(25000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_MacroCalls(benchmark::State& state) {
  compile_source(state, macro_calls(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_MacroCalls)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

// n includes of one small file, one after another.
void BM_Includes(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string small = (dir / "rulc-bench-include.rul").string();
  if (std::FILE* f = std::fopen(small.c_str(), "w")) {
    std::fputs("# a small include\nconstant k = 1;\n", f);
    std::fclose(f);
  }
  std::string s;
  for (int i = 0; i < state.range(0); ++i) s += "include " + small + "\n";
  compile_source(state, s + "variable x;\nif (x > k) x = 2;\n");
  std::filesystem::remove(small);
}
BENCHMARK(BM_Includes)->Arg(2500)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SixHundredRules(benchmark::State& state) { compile_source(state, rules(600)); }
BENCHMARK(BM_SixHundredRules)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
