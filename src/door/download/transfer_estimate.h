// How long a download will take at the caller's speed, and whether the
// caller's time allows it.
#pragma once

#include <cstdint>

#include "door/download/download_state.h"

namespace door {

// Seconds = size / cps (whole part); the text is minutes "." tenths
// " Minutes", tenths counted in six-second steps and never 0.0.
TransferEstimate estimateTransfer(std::int32_t size, int cps);

// Whole minutes needed (+1) against whole minutes left (+1).
bool transferFitsTime(std::int32_t estimatedSeconds, std::int32_t now, std::int32_t endTime);

}  // namespace door
