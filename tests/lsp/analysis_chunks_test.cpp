// An analysis reads its document and include files a chunk at a time: wherever the chunks
// end, it must place every name and message where a read of the whole text does.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lsp/analysis.h"
#include "tests/lsp/analysis_summary.h"
#include "tests/support/run_tool.h"

namespace rul_lsp::testing {
namespace {

TEST(AnalysisChunks, EveryChunkSizePlacesWhatTheWholeTextDoes) {
  tarsel::testing::ScratchDir dir;
  dir.write("inc.rul", "variable yy;\r\nconstant zz = 12345;\r\n");
  const std::string longer(70, 'n');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"an include file, CR LF ends, an alias and a macro",
       "include inc.rul\r\nalias when = \"if\";\r\nmacro m(number a) { yy = a; }\r\n"
       "when (yy > zz) m(2);   # a comment\r\nif (yy == 1) yy = 2;\r\n"},
      {"a name longer than the chunks, a string, a name never used",
       "variable " + longer + ";\nconstant s = \"a text\";\nvariable unused;\nif (" + longer +
           " > 1) " + longer + " = 2;\n"},
      {"a parse error after a long run of blanks",
       "variable x;\nif (x > 1)" + std::string(40, ' ') + "x = ;\n"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    const auto text = std::make_shared<const std::string>(t.text);
    const std::string path = dir.file("main.rul");
    const std::string whole = summary(Analysis(dir.path().string(), path, text, OpenText{}, text->size() + 1));
    for (std::size_t chunk = 1; chunk <= text->size(); ++chunk) {
      SCOPED_TRACE(chunk);
      ASSERT_EQ(summary(Analysis(dir.path().string(), path, text, OpenText{}, chunk)), whole);
    }
  }
}

}  // namespace
}  // namespace rul_lsp::testing
