// The personalisation block inside this program's own file, as the door
// patched it.
#pragma once

#include "common/personal_block.h"

namespace searcher {

// The record read from the loaded program image.
common::personal::Record loadedRecord();

}  // namespace searcher
