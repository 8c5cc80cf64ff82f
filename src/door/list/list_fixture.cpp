#include "door/list/list_fixture.h"

namespace door::fixture {

namespace {

std::string padTo(std::string s, std::size_t width) {
  s.resize(width, ' ');
  return s;
}

}  // namespace

std::string listing(const std::string& phone, const std::string& state, const std::string& city,
                    const std::string& sysop, char brand, const std::string& modems, char mark,
                    const std::string& name) {
  std::string line = padTo(phone, 13) + padTo(state, 7) + padTo(city, 9) + padTo(sysop, 16);
  line += brand;
  line += "     ";               // 47-51
  line += padTo(modems, 3);      // 52-54
  line += "|  ";                 // 55-57
  line += mark;                  // 58
  return line + name;            // 59 on
}

std::string smallList() {
  std::string s;
  auto add = [&s](const std::string& line) { s += line + "\r\n"; };
  add("The National NOVRA List, this month");
  add("");
  add("PHONE        STATE  CITY     SYSOP           T/S      |   NAME, FEATURES");
  add(listing("201-555-0101", "NJ", "NEWARK", "Ann Able", 'P', "", ' ', "Jersey Board"));
  add(listing("201-555-0102", "NJ", "TRENTON", "Bob Baker", 'W', "H", ' ', "Trenton BBS"));
  add(listing("212-555-0001", "NY", "NEW YORK", "Carl Cole", 'R', "XH", ' ', "Big Apple"));
  add(listing("212-555-0002", "NY", "NEW YORK", "Dana Dell", ' ', "", '@', "Blank Brand"));
  add(listing("212-555-0003", "NY", "BRONX", "Eve Earl", '$', "HX", '*', "Dollar Brand boston"));
  add("Comment line inside the group");
  add(listing("212-555-0004", "NY", "QUEENS", "Fay Ford", 'P', "", 'x',
              "Long Line " + std::string(27, 'L')));  // 95 characters
  add(listing("199-555-0000", "NY", "NOWHERE", "Gil Gray", 'R', "X", '*', "Too Low"));
  add(listing("920-555-0000", "NY", "NOWHERE", "Hal Hart", 'R', "X", '*', "Too High"));
  add(listing("303-555-0001", "CO", "DENVER", "Ida Inns", 'Q', "V", ' ', "Mile High BOSTON"));
  add(listing("303-555-0002", "CO", "BOULDER", "Jon Jay", 'R', "", ' ', "Flatirons"));
  add(listing("315-555-0001", "NY", "SYRACUSE", "Kim Kay", 'P', "X", ' ', "Salt City"));
  add(listing("404-555-0001", "GA", "ATLANTA", "Lee Lum", 'W', "", ' ', "Peach"));
  add(listing("404-555-0002", "GA", "ATLANTA", "Max Moe", 'W', "", ' ', "Peach Two"));
  add(listing("404-555-0003", "GA", "MACON", "Ned Nye", 'W', "", ' ', "Macon"));
  add(listing("404-555-0004", "GA", "SAVANNAH", "Oda Orr", 'W', "", ' ', "Coast"));
  add(listing("212-555-0099", "NY", "NEW YORK", "Pat Poe", 'R', "X", '*', "Second Group"));
  add("-----------------------------------------------------------------------------");
  add("SYMBOLS ---------------");
  add("  E N D");
  s += listing("212-555-0100", "NY", "NEW YORK", "Quin Quo", 'R', "X", '*', "No Carriage Return");
  return s;
}

}  // namespace door::fixture
