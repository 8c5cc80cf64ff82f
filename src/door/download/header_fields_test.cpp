#include "door/download/header_fields.h"

#include <gtest/gtest.h>

#include <limits>

namespace door {
namespace {

TEST(HeaderFields, FieldsInsideReadLittleEndianAndAnyFieldOutsideMarksTheHeader) {
  const std::string bytes("\x01\x02\x03\x04N\0", 6);
  HeaderFields inside(bytes);
  EXPECT_EQ(inside.u8(0), 0x01);
  EXPECT_EQ(inside.u16(1), 0x0302);
  EXPECT_EQ(inside.u32(0), 0x04030201u);
  EXPECT_EQ(inside.zeroEnded(4), "N");
  EXPECT_EQ(inside.zeroEnded(5), "");
  EXPECT_TRUE(inside.complete());

  constexpr std::size_t kFar = std::numeric_limits<std::size_t>::max();
  const std::string unended("\x01\x02\x03\x04NN", 6);
  struct Case {
    const char* what;
    const std::string& bytes;
    std::uint32_t (*read)(HeaderFields&);
  } outside[] = {
      {"byte at the end", bytes, [](HeaderFields& h) -> std::uint32_t { return h.u8(6); }},
      {"16 bits over the end", bytes, [](HeaderFields& h) -> std::uint32_t { return h.u16(5); }},
      {"32 bits over the end", bytes, [](HeaderFields& h) -> std::uint32_t { return h.u32(3); }},
      {"offset that wraps", bytes, [](HeaderFields& h) -> std::uint32_t { return h.u32(kFar - 1); }},
      {"name past the end", bytes, [](HeaderFields& h) -> std::uint32_t { return h.zeroEnded(7).empty() ? 0 : 1; }},
      {"name without its zero", unended,
       [](HeaderFields& h) -> std::uint32_t { return h.zeroEnded(4).empty() ? 0 : 1; }},
  };
  for (const auto& c : outside) {
    HeaderFields h(c.bytes);
    EXPECT_EQ(c.read(h), 0u) << c.what;
    EXPECT_FALSE(h.complete()) << c.what;
  }
}

TEST(HeaderFields, HeaderBytesOnlyWhenAllLieInsideTheArchive) {
  const std::string archive = "0123456789";
  common::MemoryByteSource src(archive);
  const std::int64_t length = static_cast<std::int64_t>(archive.size());
  EXPECT_EQ(readHeaderBytes(src, length, 2, 4), "2345");
  EXPECT_EQ(readHeaderBytes(src, length, 6, 4), "6789");
  EXPECT_EQ(readHeaderBytes(src, length, 10, 0), "");
  EXPECT_FALSE(readHeaderBytes(src, length, 7, 4));
  EXPECT_FALSE(readHeaderBytes(src, length, 11, 0));
  EXPECT_FALSE(readHeaderBytes(src, length, -1, 1));
  EXPECT_FALSE(readHeaderBytes(src, length, std::numeric_limits<std::int64_t>::max(), 1));
  // A length that claims more than the source holds: the short read counts.
  EXPECT_FALSE(readHeaderBytes(src, length + 5, 8, 4));
}

}  // namespace
}  // namespace door
