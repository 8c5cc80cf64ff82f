#include "platform/write_behind.h"

#include <signal.h>

#include <system_error>

namespace platform {

WriteBehind::WriteBehind(File& file, std::size_t pieceRoom) : file_(file) {
  piece_.reserve(pieceRoom);
  // The thread takes no signal: a hang-up or a stop request must reach the
  // thread that waits on the caller's line, interrupting its wait.
  sigset_t all, was;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &was);
  try {
    thread_ = std::thread([this] { run(); });
  } catch (...) {
    ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
    throw;
  }
  ::pthread_sigmask(SIG_SETMASK, &was, nullptr);
}

std::unique_ptr<WriteBehind> WriteBehind::start(File& file, std::size_t pieceRoom) {
  try {
    return std::make_unique<WriteBehind>(file, pieceRoom);
  } catch (const std::system_error&) {
    return nullptr;
  }
}

WriteBehind::~WriteBehind() {
  {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !busy_; });
    stop_ = true;
  }
  cv_.notify_all();
  thread_.join();
}

void WriteBehind::hand(std::string& piece) {
  {
    std::unique_lock lock(m_);
    cv_.wait(lock, [this] { return !busy_; });
    piece_.swap(piece);
    busy_ = error_ == fileerr::kOk && !piece_.empty();
  }
  piece.clear();
  cv_.notify_all();
}

int WriteBehind::drain() {
  std::unique_lock lock(m_);
  cv_.wait(lock, [this] { return !busy_; });
  return error_;
}

void WriteBehind::run() {
  std::unique_lock lock(m_);
  for (;;) {
    cv_.wait(lock, [this] { return busy_ || stop_; });
    if (!busy_) return;
    // The piece is this thread's while busy_: written outside the lock.
    lock.unlock();
    const int e = file_.write(piece_);
    lock.lock();
    if (e != fileerr::kOk) error_ = e;
    busy_ = false;
    cv_.notify_all();
  }
}

}  // namespace platform
