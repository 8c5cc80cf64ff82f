// A file written behind the program's back: pieces handed over go to the
// file on a thread of its own, one piece at a time, while the program goes
// on filling the next. The search's results file is written this way, so
// that the page cache's work runs beside the caller's output rather than
// between its lines. Two pieces exist at any time (the one being written
// and the one being filled); handing one over waits, blocked and not
// spinning, only while the piece before is still being written.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/files.h"

namespace platform {

class WriteBehind {
 public:
  // `file` stays the caller's and must outlive this; nothing else may use
  // it until drain() (or the destructor) has returned. `pieceRoom` is
  // reserved for the writer's piece, so that a handing over allocates
  // nothing.
  WriteBehind(File& file, std::size_t pieceRoom);
  // One, or null when no thread can be had (a limit on the processes): the
  // caller then writes in place.
  static std::unique_ptr<WriteBehind> start(File& file, std::size_t pieceRoom);
  // Waits for the piece in hand and ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Takes `piece` for writing; `piece` comes back empty with the room of
  // the piece written before. Nothing more is written once a write failed.
  void hand(std::string& piece);
  // Waits until every piece handed over is written; fileerr::kOk, or the
  // error of the first write that failed.
  int drain();

 private:
  void run();

  File& file_;
  std::mutex m_;
  std::condition_variable cv_;
  std::string piece_;   // being written while busy_
  bool busy_ = false;
  bool stop_ = false;
  int error_ = fileerr::kOk;
  std::thread thread_;
};

}  // namespace platform
