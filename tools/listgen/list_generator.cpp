#include "listgen/list_generator.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "listgen/prng.h"
#include "listgen/tables.h"

namespace listgen {
namespace {

constexpr const char* kCrLf = "\r\n";

void padTo(std::string& s, std::size_t length) {
  if (s.size() < length) s.append(length - s.size(), ' ');
}

std::string fit(std::string_view s, std::size_t width) {
  std::string out(s.substr(0, width));
  padTo(out, width);
  return out;
}

const Letter& weighted(Prng& rng, const Letter* letters, std::size_t count) {
  int total = 0;
  for (std::size_t i = 0; i < count; ++i) total += letters[i].weight;
  int r = static_cast<int>(rng.below(static_cast<std::uint32_t>(total)));
  for (std::size_t i = 0; i < count; ++i) {
    if (r < letters[i].weight) return letters[i];
    r -= letters[i].weight;
  }
  return letters[count - 1];
}

const char* pickFrom(Prng& rng, const char* const* items, std::size_t count) {
  return items[rng.below(static_cast<std::uint32_t>(count))];
}

std::string topSpeed(const std::string& modems, Prng& rng) {
  if (modems.empty()) return rng.chance(85) ? "2400" : "1200";
  std::string speed = "9600";
  for (char m : modems) {
    if (m == 'Z' || m == 'P') speed = "19.2";
    else if ((m == 'B' || m == 'D' || m == 'H') && speed == "9600") speed = "14.4";
  }
  return speed;
}

std::string boardName(Prng& rng) {
  std::string name = pickFrom(rng, kNameStarts, kNameStartCount);
  name += ' ';
  name += pickFrom(rng, kNameEnds, kNameEndCount);
  std::uint32_t features = rng.chance(20) ? 5 + rng.below(4) : 1 + rng.below(4);
  std::vector<std::size_t> used;
  for (std::uint32_t i = 0; i < features; ++i) {
    std::size_t f = rng.below(static_cast<std::uint32_t>(kFeatureCount));
    if (std::find(used.begin(), used.end(), f) != used.end()) continue;
    used.push_back(f);
    name += ", ";
    name += kFeatures[f];
    if (std::string_view(kFeatures[f]) == "FidoNet") {
      char addr[24];
      std::snprintf(addr, sizeof addr, " 1:%u/%u", 100 + rng.below(300), rng.below(999));
      name += addr;
    }
  }
  return name;
}

Board makeBoard(Prng& rng, const AreaCode& area, std::uint32_t number) {
  Board b;
  char phone[16];
  std::snprintf(phone, sizeof phone, "%s-%03u-%04u", area.code, number / 10000, number % 10000);
  b.phone = phone;
  b.state = area.state;
  std::size_t cities = 0;
  while (cities < 4 && area.cities[cities]) ++cities;
  b.city = area.cities[rng.below(static_cast<std::uint32_t>(cities))];
  b.sysop = std::string(pickFrom(rng, kFirstNames, kFirstNameCount)) + " " +
            pickFrom(rng, kLastNames, kLastNameCount);
  b.brand = weighted(rng, kBrands, kBrandCount).letter;
  std::uint32_t modemCount = rng.chance(30) ? 0 : rng.chance(57) ? 1 : rng.chance(67) ? 2 : 3;
  for (std::uint32_t i = 0; i < modemCount; ++i) {
    char m = weighted(rng, kModems, kModemCount).letter;
    if (b.modems.find(m) == std::string::npos) b.modems += m;
  }
  b.speed = topSpeed(b.modems, rng);
  b.nodes = rng.chance(80) ? 1 : 2 + static_cast<int>(rng.below(15));
  std::uint32_t r = rng.below(100);
  b.mark = r < 8 ? '*' : r < 14 ? '@' : r < 17 ? '+' : ' ';
  b.nameAndFeatures = boardName(rng);
  return b;
}

const char* const kPreamble[] = {
    "                    N O V R A  -  The National BBS List",
    "                        Issue 212 - December 1992",
    "",
    "This list is put together every month from the reports of sysops and callers",
    "all over the country.  It holds one line for each board, with its telephone",
    "number, state and city, the name of its sysop, the kind of software and modems",
    "it runs, and the name and features of the board.  Boards that have not answered",
    "for two months are dropped from the list.",
    "",
    "HOW TO READ A LISTING",
    "",
    "  The telephone number comes first, beginning with the area code.  The listings",
    "  are grouped by area code, lowest first.  Then come the state, the city and",
    "  the sysop.  The T/S columns give the software brand letter, the top speed,",
    "  up to three letters for the 9600+ modems on the board, and the number of",
    "  lines.  A \"*\" in front of the name marks a board that is new this month, an",
    "  \"@\" one whose listing has changed, a \"+\" one whose number was verified.",
    "  The letters are explained in the symbols section at the end of the list.",
    "",
    "Please send additions and corrections, with the board's number and the date you",
    "last called it, through any board that carries the list.  Listings are free.",
    "",
    "This list may be copied and posted freely as long as it is left unchanged.",
    "",
};

std::string columnHeader() {
  std::string h = "PHONE";
  padTo(h, 13);
  h += "ST";
  padTo(h, 20);
  h += "CITY";
  padTo(h, 29);
  h += "SYSOP";
  padTo(h, 45);
  h += "BSPD  MDM LN NAME, FEATURES";
  return h;
}

std::string symbolsSection() {
  std::string s;
  auto line = [&](const std::string& text) { s += text + kCrLf; };
  const std::string rule(78, '-');
  line(rule);
  line("                      SYMBOLS AND CODES USED IN THIS LIST");
  line("");
  line("  *  new listing this month          @  listing changed this month");
  line("  +  number verified by a call this month");
  line("");
  line("  Software brand (column 46; a blank or \"$\" is RBBS-PC, \"$\" a subscription board):");
  for (std::size_t i = 0; i < kBrandCount; ++i) {
    if (kBrands[i].letter == ' ' || kBrands[i].letter == '$') continue;
    line(std::string("    ") + kBrands[i].letter + "  " + kBrands[i].meaning);
  }
  line("");
  line("  9600+ modem types (columns 52-54):");
  for (std::size_t i = 0; i < kModemCount; ++i)
    line(std::string("    ") + kModems[i].letter + "  " + kModems[i].meaning);
  line("");
  line(rule);
  line("                      E N D   O F   T H E   N O V R A   L I S T");
  return s;
}

std::string notesLine(Prng& rng) {
  static const char* const notes[] = {
      "             (also reachable through PC Pursuit)",
      "             Note: first call access to all file areas",
      "             Formerly listed under another name",
      "             Second line for subscribers only",
  };
  return notes[rng.below(4)];
}

// About how many bytes a listing takes, measured on sample boards.
double bytesPerListing() {
  Prng rng(0x5eed);
  std::uint64_t total = 0;
  constexpr int kSamples = 400;
  for (int i = 0; i < kSamples; ++i)
    total += listingLine(makeBoard(rng, kAreaCodes[0], 5551212)).size() + 2;
  return static_cast<double>(total) / kSamples * 1.04;  // notes and group breaks
}

}  // namespace

std::string listingLine(const Board& b) {
  std::string l = fit(b.phone, 13);  // 1-13
  l += fit(b.state, 2);              // 14-15
  padTo(l, 20);
  l += fit(b.city, 8);               // 21-28
  l += ' ';                          // 29
  l += fit(b.sysop, 15);             // 30-44
  l += ' ';                          // 45
  l += b.brand;                      // 46
  l += fit(b.speed, 4);              // 47-50
  l += ' ';                          // 51
  l += fit(b.modems, 3);             // 52-54
  l += ' ';                          // 55
  char nodes[8];
  std::snprintf(nodes, sizeof nodes, "%2d", std::clamp(b.nodes, 0, 99));
  l += nodes;                        // 56-57
  l += b.mark;                       // 58
  l += b.nameAndFeatures;            // 59 on
  return l;
}

ListStats writeList(const ListOptions& options, const Sink& sink) {
  ListStats stats;
  std::string out;
  auto emit = [&](const std::string& line) {
    out += line;
    out += kCrLf;
    ++stats.lines;
  };
  auto flush = [&] {
    stats.bytes += out.size();
    if (!out.empty()) sink(out);
    out.clear();
  };

  Prng rng(options.seed * 0x2545F4914F6CDD1Dull + 1);
  std::uint64_t wanted = options.listings;
  if (options.approxBytes > 0) {
    const double overhead = 4000;  // preamble, header and symbols
    double room = static_cast<double>(options.approxBytes) - overhead;
    wanted = room > 0 ? static_cast<std::uint64_t>(room / bytesPerListing()) : 0;
  }

  for (const char* p : kPreamble) emit(p);
  emit(columnHeader());
  emit(std::string(78, '='));
  flush();

  // Listings per area code: the code's weight, varied by the seed.
  std::vector<std::uint64_t> weights(kAreaCodeCount);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < kAreaCodeCount; ++i) {
    weights[i] = static_cast<std::uint64_t>(kAreaCodes[i].weight) * (50 + rng.below(100));
    total += weights[i];
  }
  std::vector<std::uint64_t> counts(kAreaCodeCount);
  std::uint64_t given = 0;
  for (std::size_t i = 0; i < kAreaCodeCount; ++i) {
    counts[i] = wanted * weights[i] / total;
    given += counts[i];
  }
  for (std::size_t i = rng.below(static_cast<std::uint32_t>(kAreaCodeCount)); given < wanted;
       i = (i + 1) % kAreaCodeCount) {
    ++counts[i];
    ++given;
  }

  bool firstGroup = true;
  for (std::size_t i = 0; i < kAreaCodeCount; ++i) {
    if (counts[i] == 0) continue;
    if (!firstGroup) emit("");
    firstGroup = false;
    // Numbers rise through the group, first digit 2 to 9.
    const std::uint64_t span = 8000000;
    const std::uint64_t step = std::max<std::uint64_t>(1, span / (counts[i] + 1));
    std::uint64_t number = 2000000;
    for (std::uint64_t n = 0; n < counts[i]; ++n) {
      number = std::min<std::uint64_t>(9999999, number + 1 + rng.next() % (2 * step));
      emit(listingLine(makeBoard(rng, kAreaCodes[i], static_cast<std::uint32_t>(number))));
      ++stats.listings;
      if (rng.chance(3)) emit(notesLine(rng));
    }
    flush();
  }

  out += symbolsSection();
  for (char c : out)
    if (c == '\n') ++stats.lines;
  flush();
  return stats;
}

std::string makeList(const ListOptions& options) {
  std::string all;
  writeList(options, [&](std::string_view piece) { all.append(piece); });
  return all;
}

}  // namespace listgen
