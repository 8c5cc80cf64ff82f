#include "platform/process.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace platform {

namespace {

struct Hook {
  int id;
  std::function<void()> run;
};

std::vector<Hook>& hooks() {
  static std::vector<Hook> h;
  return h;
}

int nextHookId = 1;

}  // namespace

int addRestoreHook(std::function<void()> hook) {
  auto& h = hooks();
  // A main that returns instead of exiting through ProcessControl still
  // gives the terminal and the line back.
  static const bool atExit = std::atexit(runRestoreHooks) == 0;
  (void)atExit;
  int id = nextHookId++;
  h.push_back(Hook{id, std::move(hook)});
  return id;
}

void removeRestoreHook(int id) {
  auto& h = hooks();
  h.erase(std::remove_if(h.begin(), h.end(), [id](const Hook& k) { return k.id == id; }), h.end());
}

void runRestoreHooks() {
  // Taken out first: a hook may remove itself (a line's close does), and a
  // hook that ends up here again finds nothing left to run.
  std::vector<Hook> pending;
  pending.swap(hooks());
  for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
    if (it->run) it->run();
  }
}

void SystemProcessControl::exit(int code) {
  runRestoreHooks();
  std::fflush(nullptr);
  std::exit(code);
}

void SystemProcessControl::restart(const std::vector<std::string>& args) {
  runRestoreHooks();
  std::fflush(nullptr);
  std::vector<std::string> words{"/proc/self/exe"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  ::execv("/proc/self/exe", argv.data());
  std::exit(0);
}

}  // namespace platform
