// The door's search scan written plainly, line by line with upper-cased
// copies, as the check that the fast scan (list_scan) shows the same
// listings in the same order with the same progress lines and dots. For
// tests and the benchmark only.
#pragma once

#include "common/block_reader.h"
#include "door/list/list_scan.h"

namespace door {

ScanOutcome scanListPlainly(common::BlockReader& reader, const SearchRequest& request, ScanSink& sink,
                            const ScanOptions& options);

}  // namespace door
