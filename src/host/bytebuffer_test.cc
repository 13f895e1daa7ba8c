// The streams' byte buffer: growing never loses a byte it held.
#include "host/internal/bytebuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace host {
namespace {

std::string Held(const ByteBuffer& buffer, std::size_t size) { return std::string(buffer.data(), size); }

TEST(ByteBufferTest, KeepsItsBytesWhateverItGrowsBy) {
  ByteBuffer buffer;
  EXPECT_TRUE(buffer.empty());
  std::string expected;
  // A step of one byte, one that doubles, one far past double, a shrink and
  // a growth back within the room it has.
  for (std::size_t size : {1u, 2u, 3u, 100u, 70000u, 50u, 60u, 200000u}) {
    SCOPED_TRACE(size);
    std::size_t kept = std::min(size, expected.size());
    buffer.resize(size);
    ASSERT_EQ(buffer.size(), size);
    EXPECT_EQ(Held(buffer, kept), expected.substr(0, kept));
    expected.resize(size);
    for (std::size_t i = kept; i < size; ++i) {
      expected[i] = static_cast<char>('a' + i % 26);
      buffer[i] = expected[i];
    }
  }
  EXPECT_EQ(Held(buffer, buffer.size()), expected);
}

}  // namespace
}  // namespace host
