// Splitting 16-bit values over the address and constant words.
#include "tests/compiler/statements_fixture.h"

namespace rulc::testing {
namespace {

class WordTest : public EmitterTest {};

TEST_F(WordTest, AddressAndConstantWordsTakeLowByteFirst) {
  convert_LSB_MSB(c, 0, 0x1234);
  convert_LSB_MSB(c, 1, 65535);
  EXPECT_EQ(bytes(), (Bytes{0x55, 0x55, 0x34, 0x12, 255, 255}));
  convert_LSB_MSB(c, 7, 255);  // any selector but 0 is the constant word
  convert_LSB_MSB(c, 0, 256);
  EXPECT_EQ(bytes(), (Bytes{0x55, 0x55, 0, 1, 255, 0}));
}

}  // namespace
}  // namespace rulc::testing
