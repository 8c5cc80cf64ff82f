// Test support: a program run on a real terminal, a tmux pane on a private
// server, typed at with send-keys and read back with capture-pane.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/commands.h"
#include "platform/files.h"

extern char** environ;

namespace novra_testing {

class TmuxPane {
 public:
  // True when tmux can be run here.
  static bool available() {
    platform::SystemCommandRunner r;
    platform::RunOptions o;
    o.discardOutput = true;
    return r.run({"tmux", "-V"}, o) == 0;
  }

  // Starts `argv` in a `cols` x `rows` pane; `scratchDir` holds the server's
  // configuration and the captures.
  TmuxPane(int cols, int rows, const std::vector<std::string>& argv, const std::string& scratchDir)
      : socket_("novra-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++)),
        scratch_(scratchDir) {
    // No status row: the pane is the whole terminal.
    platform::writeWholeFile(scratch_ + "/tmux.conf", "set -g status off\n");
    std::vector<std::string> cmd = {"tmux", "-L", socket_, "-f", scratch_ + "/tmux.conf", "new-session", "-d",
                                    "-x", std::to_string(cols), "-y", std::to_string(rows), "-c", scratch_};
    // tmux can lose the last output of a program that ends at once: a shell
    // stays a while after it (the arguments are passed, not interpolated).
    cmd.insert(cmd.end(), {"sh", "-c", "\"$0\" \"$@\"; sleep 30"});
    cmd.insert(cmd.end(), argv.begin(), argv.end());
    started_ = tmux(cmd) == 0;
  }
  ~TmuxPane() { tmux({"tmux", "-L", socket_, "kill-server"}); }
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool started() const { return started_; }
  void type(const std::string& text) { tmux({"tmux", "-L", socket_, "send-keys", "-t", "0", "-l", text}); }
  void press(const std::string& keyName) { tmux({"tmux", "-L", socket_, "send-keys", "-t", "0", keyName}); }
  // Makes the window (and so the pane and its program's terminal) another
  // size, as a user dragging a terminal window's edge does.
  bool resize(int cols, int rows) {
    return tmux({"tmux", "-L", socket_, "resize-window", "-t", "0", "-x", std::to_string(cols), "-y",
                 std::to_string(rows)}) == 0;
  }

  // The pane's rows, trailing blanks removed.
  std::vector<std::string> rows() {
    const std::string file = scratch_ + "/capture.txt";
    platform::deleteFile(file);
    tmux({"tmux", "-L", socket_, "capture-pane", "-t", "0", "-b", "cap", ";", "save-buffer", "-b", "cap", file});
    std::string text;
    platform::readWholeFile(file, text);
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
      auto nl = text.find('\n', at);
      if (nl == std::string::npos) nl = text.size();
      std::string row = text.substr(at, nl - at);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      out.push_back(row);
      at = nl + 1;
    }
    return out;
  }
  std::string row(int n) {
    auto r = rows();
    return n >= 1 && n <= static_cast<int>(r.size()) ? r[static_cast<std::size_t>(n - 1)] : std::string();
  }

  // Waits (a few seconds at most) until some row holds the text.
  bool waitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      for (const auto& r : rows())
        if (r.find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // The cursor's place, 1-based: {row, column}; {0, 0} when unknown.
  std::pair<int, int> cursor() {
    const std::string file = scratch_ + "/cursor.txt";
    platform::deleteFile(file);
    std::vector<std::string> argv = {"tmux", "-L", socket_, "display-message", "-p", "-t", "0",
                                     "#{cursor_y} #{cursor_x}"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, "tmux", &actions, nullptr, args.data(), environ) == 0) ::waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    std::string text;
    platform::readWholeFile(file, text);
    int y = -1, x = -1;
    if (std::sscanf(text.c_str(), "%d %d", &y, &x) != 2) return {0, 0};
    return {y + 1, x + 1};
  }

  // Waits (a few seconds at most) until the cursor is at the place.
  bool waitForCursor(int row, int col) {
    for (int i = 0; i < 200; ++i) {
      if (cursor() == std::pair<int, int>(row, col)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

  // Waits (a few seconds at most) until no row holds the text.
  bool waitUntilGone(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      bool seen = false;
      for (const auto& r : rows()) seen = seen || r.find(text) != std::string::npos;
      if (!seen) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return false;
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }
  static int tmux(const std::vector<std::string>& argv) {
    platform::SystemCommandRunner r;
    platform::RunOptions o;
    o.discardOutput = true;
    return r.run(argv, o);
  }
  std::string socket_;
  std::string scratch_;
  bool started_ = false;
};

}  // namespace novra_testing
