// The document store: contentChanges applied in order, all or nothing.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "lsp/documents.h"
#include "tests/lsp/lsp_client.h"

namespace rul_lsp::testing {
namespace {


// Builds one ranged entry of contentChanges. A change of the whole text has no range, so the cases
// write that one out by hand.
json edit(json r, const std::string& text) { return {{"range", std::move(r)}, {"text", text}}; }

constexpr const char* kUri = "file:///w/a.rul";

// A document opened with its first analysis, as the server holds it.
Document& opened(DocumentStore& store, const std::string& text) {
  Document& d = store.open(kUri, "/w/a.rul", text, 1);
  // The analysis is put in here so that the tests can see what change() does with it: a null
  // pointer after a good change, or the same pointer after a refused one, would prove nothing if
  // none had been set.
  d.analysis = std::make_shared<Analysis>("/w", d.path, d.text, OpenText{});
  return d;
}

TEST(DocumentChanges, EachRangeCountsInTheTextTheChangesBeforeItLeft) {
  struct Case {
    const char* what;
    json changes;
    std::string expected;
  } cases[] = {
      {"a line added above moves the next change's line; a column after 'é' counts one unit",
       json::array({edit(range(0, 0, 0), "# new\n"), edit(range(2, 8, 9), "\xc3\xa9" "5"),
                    edit(range(2, 9, 10), "7")}),
       "# new\nvariable x;\nif (x > \xc3\xa9" "7) x = 2;\n"},
      {"a whole text, then a range in it",
       json::array({{{"text", "a\nb\n"}}, edit(range(1, 0, 1), "c")}), "a\nc\n"},
      {"a range given end first", json::array({edit({{"start", {{"line", 1}, {"character", 9}}},
                                                     {"end", {{"line", 1}, {"character", 8}}}},
                                                    "0")}),
       "variable x;\nif (x > 0) x = 2;\n"},
  };
  for (Case& t : cases) {
    SCOPED_TRACE(t.what);
    DocumentStore store;
    opened(store, "variable x;\nif (x > 1) x = 2;\n");
    Document& d = store.change(kUri, t.changes, 2, Encoding::Utf16);
    EXPECT_EQ(*d.text, t.expected);
    EXPECT_EQ(d.version, 2);
    // The analysis set by opened() was of the text before the change, so it must not outlive that
    // text.
    EXPECT_EQ(d.analysis, nullptr);
  }
}

TEST(DocumentChanges, AChangeThatIsNoneChangesNothing) {
  DocumentStore store;
  Document& d = opened(store, "variable x;\n");
  // Kept as a bare address for comparison: the same object must still be there after the refusal,
  // not an equal one made anew.
  const Analysis* analysis = d.analysis.get();
  const json negative = {{"start", {{"line", 0}, {"character", 0}}}, {"end", {{"line", -1}, {"character", 0}}}};
  // the second change has no text, or a negative line
  for (json changes : {json::array({edit(range(0, 0, 0), "# "), {{"range", range(0, 0, 0)}}}),
                       json::array({edit(range(0, 0, 0), "# "), edit(negative, "")})}) {
    // The first change of each pair is good by itself. Were it applied before the second is looked
    // at, the text would begin with "# " when the exception comes.
    EXPECT_THROW(store.change(kUri, changes, 2, Encoding::Utf16), std::invalid_argument);
    EXPECT_EQ(*d.text, "variable x;\n");
    EXPECT_EQ(d.version, 1);
    EXPECT_EQ(d.analysis.get(), analysis);
  }
}

// Another document's analysis reads an open include file's text: it keeps what it read.
TEST(DocumentChanges, ATextSomebodyElseHoldsIsNotChangedUnderThem) {
  DocumentStore store;
  Document& d = opened(store, "variable x;\n");
  // With a second owner of the string, an edit in place would show through held as well. The two
  // checks after the change tell a new string from an altered one.
  const std::shared_ptr<const std::string> held = d.text;
  json changes = json::array({edit(range(0, 9, 10), "y")});
  store.change(kUri, changes, 2, Encoding::Utf16);
  EXPECT_EQ(*held, "variable x;\n");
  EXPECT_EQ(*d.text, "variable y;\n");
}

}  // namespace
}  // namespace rul_lsp::testing
