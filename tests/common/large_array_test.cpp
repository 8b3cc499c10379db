// Zero-filled tables, small ones and those of many megabytes alike.
#include "common/large_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace tarsel::testing {
namespace {

TEST(LargeArray, IsZeroFilledWritableToTheEndAndMovesWhole) {
  // small ones, and ones of megabytes that the C library takes straight from the system
  for (std::size_t n : {std::size_t{1}, std::size_t{1000}, std::size_t{1} << 18,
                        (std::size_t{3} << 20) + 5}) {
    LargeArray<std::uint64_t> a(n);
    ASSERT_EQ(a.size(), n);
    bool zero = true;
    for (std::uint64_t v : a) zero = zero && v == 0;
    EXPECT_TRUE(zero) << n;
    for (std::size_t i = 0; i < n; i += 4096 / sizeof(std::uint64_t)) a[i] = i + 1;
    a[n - 1] = 7;

    LargeArray<std::uint64_t> b = std::move(a);
    EXPECT_TRUE(a.empty());
    ASSERT_EQ(b.size(), n);
    EXPECT_EQ(b[n - 1], 7u);
    if (n > 512) {
      EXPECT_EQ(b[512], 513u);
    }
    a = std::move(b);  // back again, over an empty one
    EXPECT_EQ(a[n - 1], 7u);
    b = LargeArray<std::uint64_t>(3);  // and a moved-from one takes a new array
    EXPECT_EQ(b[2], 0u);
  }
  EXPECT_TRUE(LargeArray<int>().empty());
}

}  // namespace
}  // namespace tarsel::testing
