// The personalisation block that LOKNOVR carries in its program file and the
// door writes into it: a signature and a layout version that let the door
// find the block in an executable of any size, then the record itself
// (name length, 40 name bytes, phone 46 bytes after the length byte).
// Name and phone are kept scrambled with keys both programs share.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace common::personal {

inline constexpr std::size_t kSignatureSize = 16;
inline constexpr std::size_t kVersionOffset = kSignatureSize;
inline constexpr std::uint8_t kLayoutVersion = 1;
// Offsets inside the block.
inline constexpr std::size_t kLengthOffset = kVersionOffset + 2;
inline constexpr std::size_t kNameOffset = kLengthOffset + 1;
inline constexpr std::size_t kNameSize = 40;
inline constexpr std::size_t kPhoneOffset = kLengthOffset + 46;
inline constexpr std::size_t kPhoneSize = 12;
inline constexpr std::size_t kBlockSize = kPhoneOffset + kPhoneSize;
static_assert(kNameOffset + kNameSize <= kPhoneOffset);

inline constexpr std::string_view kNameKey = "Tq8%mZe";
inline constexpr std::string_view kPhoneKey = "r4#Lx9W";
static_assert(kNameKey.size() == 7 && kPhoneKey.size() == 7);

using BlockBytes = std::array<unsigned char, kBlockSize>;

namespace detail {
// Held masked so that no second copy of the plain signature lands in a
// program next to the block (the door insists on finding exactly one).
inline constexpr unsigned char kSignatureMask = 0xA5;
inline constexpr std::array<unsigned char, kSignatureSize> kMaskedSignature = {
    0xE9, 0xEA, 0xEE, 0xEB, 0xEA, 0xF3, 0xF7, 0x7E, 0xF5, 0xE0, 0xF7, 0xF6, 0xEA, 0xEB, 0xE4, 0xE9};
}  // namespace detail

constexpr unsigned char signatureByte(std::size_t i) {
  return static_cast<unsigned char>(detail::kMaskedSignature[i] ^ detail::kSignatureMask);
}

// The block as a fresh build carries it: signature, version, no name.
constexpr BlockBytes initialBlock() {
  BlockBytes b{};
  for (std::size_t i = 0; i < kSignatureSize; ++i) b[i] = signatureByte(i);
  b[kVersionOffset] = kLayoutVersion;
  for (std::size_t i = 0; i < kNameSize; ++i) b[kNameOffset + i] = ' ';
  for (std::size_t i = 0; i < kPhoneSize; ++i) b[kPhoneOffset + i] = ' ';
  return b;
}

// The record as stored (name and phone still scrambled).
struct Record {
  std::uint8_t nameLength = 0;
  std::array<unsigned char, kNameSize> name{};
  std::array<unsigned char, kPhoneSize> phone{};
};

Record recordFromBlock(const BlockBytes& block);
// A record holding this name (cut to 40 characters) and phone (12
// characters, blank-padded or cut), scrambled as the door writes them.
Record makeRecord(std::string_view systemName, std::string_view phone);

// "name  phone" when the name length is 3 to 40, else nothing (the caller
// shows its default banner).
std::optional<std::string> bannerText(const Record& record);

// Where the one block of our layout version starts in a program file;
// nothing when the signature is missing, followed by another version, or
// found more than once.
std::optional<std::size_t> findBlock(std::string_view fileBytes);

// The bytes to write over the block at `blockOffset` so that it holds the
// record: the length byte and the first n name bytes, then the phone.
struct Patch {
  std::size_t offset = 0;
  std::string bytes;
};
std::array<Patch, 2> patchesFor(std::size_t blockOffset, const Record& record);

}  // namespace common::personal
