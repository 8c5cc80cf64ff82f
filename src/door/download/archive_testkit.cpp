/*
 * Makes the archives and files that the scan tests read. Real archives come from shell commands
 * that run zip or arj inside the scratch directory, with file names and paths quoted on the way.
 * Crafted ones are put together field by field in low-byte-first order, and their headers repeat
 * whatever CraftedMember claims, so a test can make them disagree with the data.
 */
#include "door/download/archive_testkit.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace door::testkit {

namespace {

// Inside single quotes the shell takes everything literally except the quote itself, which is
// written by closing, escaping and reopening: it's becomes 'it'\''s'.
std::string quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Only exit status 0 counts as success; a shell that cannot start the program also gives false.
bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

// Low byte first: 0x1234 becomes 34 12. Bits above the low 16 are dropped.
void put16(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& out, std::uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// An ARJ header record around `basic`: id, size, the basic header, a check
// value (not checked by the door) and an empty extended header.
std::string arjRecord(const std::string& basic) {
  std::string out("\x60\xEA", 2);
  // The size word counts the basic header alone, not the id, the check value or the extended
  // header.
  put16(out, static_cast<std::uint32_t>(basic.size()));
  return out + basic + std::string(4, '\0') + std::string(2, '\0');
}

// The 30 fixed bytes of an ARJ basic header.
std::string arjFixed(std::uint8_t fileType, const CraftedMember& m) {
  std::string b;
  b += static_cast<char>(30);  // first header size
  b += static_cast<char>(11);  // archiver version
  b += static_cast<char>(1);   // version needed
  b += static_cast<char>(0);   // host: DOS
  b += static_cast<char>(0);   // flags
  b += static_cast<char>(m.method);
  b += static_cast<char>(fileType);
  b += static_cast<char>(0);
  // Eight single bytes stand before this point and 22 follow, which makes the 30 that the first
  // byte claims. A field added or removed here has to change that byte too.
  put16(b, m.dosTime);
  put16(b, m.dosDate);
  put32(b, m.compressedSize);
  put32(b, m.uncompressedSize);
  put32(b, 0);  // CRC of the data
  put16(b, 0);  // where the name part starts in the stored path
  put16(b, 0);  // access mode
  put16(b, 0);  // host data
  return b;
}

}  // namespace

std::string craftedZipMember(const CraftedMember& m) {
  std::string out("PK\x03\x04", 4);
  put16(out, 10);  // version needed
  put16(out, 0);   // flags
  put16(out, m.method);
  put16(out, m.dosTime);
  put16(out, m.dosDate);
  put32(out, 0);  // CRC
  put32(out, m.compressedSize);
  put32(out, m.uncompressedSize);
  // The name length is taken from the real name, while the data sizes are only what the member
  // claims.
  put16(out, static_cast<std::uint32_t>(m.name.size()));
  put16(out, m.extraLength);
  return out + m.name + m.data;
}

std::string craftedArjMain() {
  CraftedMember archive;
  archive.name = "NOVRA.ARJ";
  // File type 2 marks the main header, where a member has 0. The two zero characters end the name
  // and an empty comment; they are added as characters because a "\0" literal would add nothing.
  return arjRecord(arjFixed(2, archive) + archive.name + '\0' + '\0');
}

std::string craftedArjMember(const CraftedMember& m) {
  return arjRecord(arjFixed(0, m) + m.name + '\0' + '\0') + m.data;
}

bool haveProgram(const std::string& name) {
  return run("command -v " + quoted(name) + " >/dev/null 2>&1");
}

void writeFile(const std::string& dir, const std::string& name, const std::string& bytes,
               const std::string& stamp) {
  std::string path = dir + "/" + name;
  // The stream is a temporary, so it is closed at the end of this statement, before the stamp is
  // set. A later write would replace the chosen time.
  std::ofstream(path, std::ios::binary) << bytes;
  if (!stamp.empty()) setStamp(path, stamp);
}

void setStamp(const std::string& path, const std::string& stamp) {
  run("touch -d " + quoted(stamp) + " " + quoted(path));
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool makeZip(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options) {
  // Changing into the directory first lets the members be stored under their bare names. `options`
  // stays unquoted so that the shell can split several of them, and an empty one disappears.
  std::string cmd = "cd " + quoted(dir) + " && zip -q -X " + options + " " + quoted(archive);
  for (const auto& n : names) cmd += " " + quoted(n);
  return run(cmd + " >/dev/null 2>&1");
}

bool makeArj(const std::string& dir, const std::string& archive, const std::vector<std::string>& names,
             const std::string& options) {
  // The -y answers arj's questions with yes, so the command does not wait for input.
  std::string cmd = "cd " + quoted(dir) + " && arj a -y " + options + " " + quoted(archive);
  for (const auto& n : names) cmd += " " + quoted(n);
  return run(cmd + " >/dev/null 2>&1");
}

}  // namespace door::testkit
