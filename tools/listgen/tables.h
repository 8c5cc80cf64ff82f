// The material a generated list is made of: real area codes of the early
// 1990s with their states and towns, people's names, board names and
// features, and the key of brand and modem letters.
#pragma once

#include <cstddef>

namespace listgen {

struct AreaCode {
  const char* code;
  const char* state;
  const char* cities[4];  // null-terminated when fewer
  int weight;             // relative number of boards
};

struct Letter {
  char letter;
  const char* meaning;
  int weight;  // how often it appears in a generated list
};

extern const AreaCode kAreaCodes[];  // ascending by code
extern const std::size_t kAreaCodeCount;

extern const Letter kBrands[];  // column 46; ' ' and '$' belong to RBBS-PC
extern const std::size_t kBrandCount;
extern const Letter kModems[];  // columns 52-54
extern const std::size_t kModemCount;

extern const char* const kFirstNames[];
extern const std::size_t kFirstNameCount;
extern const char* const kLastNames[];
extern const std::size_t kLastNameCount;
extern const char* const kNameStarts[];
extern const std::size_t kNameStartCount;
extern const char* const kNameEnds[];
extern const std::size_t kNameEndCount;
extern const char* const kFeatures[];
extern const std::size_t kFeatureCount;

}  // namespace listgen
