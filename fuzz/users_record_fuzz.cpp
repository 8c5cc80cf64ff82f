// The caller's record in PCBoard's users file (as much of it as was read),
// with the subscription rule applied against a date the input chooses.
#include "door/session/pcboard_files.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  novra_fuzz::Input in(data, size);
  const bool subscription = in.flag();
  const int year = 1980 + in.byte() % 120;
  const int month = 1 + in.byte() % 12;
  const int day = 1 + in.byte() % 28;
  const std::int16_t record = static_cast<std::int16_t>(in.byte() << 8 | in.byte());
  if (door::usersRecordOffset(record) < 0) novra_fuzz::fail("negative users-file offset");
  door::CallerSession s;
  door::applyUsersRecord(in.take(door::kUsersRecordSize), subscription, platform::CalendarDate{year, month, day}, s);
  return 0;
}
