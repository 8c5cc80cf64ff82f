/*
 * Works out transfer time in whole-number arithmetic, as seconds, as display text and as a
 * yes-or-no check.
 */
#include "door/download/transfer_estimate.h"

#include <string>

namespace door {

TransferEstimate estimateTransfer(std::int32_t size, int cps) {
  TransferEstimate e;
  e.seconds = size / (cps > 0 ? cps : 1);
  const std::int32_t minutes = e.seconds / 60;
  const std::int32_t rest = e.seconds - 60 * minutes;
  // Six seconds make a tenth: 100 seconds leave 1 minute and 40 over, so "1.6 Minutes".
  std::int32_t tenths = rest / 6;
  if (minutes == 0 && tenths == 0) tenths = 1;
  e.text = std::to_string(minutes) + "." + std::to_string(tenths) + " Minutes";
  return e;
}

bool transferFitsTime(std::int32_t estimatedSeconds, std::int32_t now, std::int32_t endTime) {
  const std::int64_t needed = estimatedSeconds / 60 + 1;
  const std::int64_t left = (static_cast<std::int64_t>(endTime) - now) / 60 + 1;
  return needed <= left;
}

}  // namespace door
