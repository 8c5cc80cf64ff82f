// Test support: the far end of a real program's line (a pty master, a
// socket, a pipe): reads what the program sends, answers the ANSI probe and
// the Enter pauses on the way, and types answers the way a person does.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace novra_testing {

// Longer, several times over, than the door waits for the rest of a
// sequence after an ESC (about 0.44 s): a caller who waits this long after
// ESC has pressed the Esc key alone.
inline constexpr std::chrono::milliseconds kBeyondTheEscWait{1500};

class LinePeer {
 public:
  using Clock = std::chrono::steady_clock;

  int fd = -1;
  int writeFd = -1;  // where answers go when it is not fd (a pipe pair)
  std::string seen;  // everything read so far
  // seen.size() after each read: on a packet line, where each of the
  // program's writes arrives as one packet, where its writes ended.
  std::vector<std::size_t> readEnds;
  // Answer "\x1b[6n" and "Press (Enter) to continue" as they come.
  bool answerPauses = true;

  void send(const std::string& bytes) const;
  // Becomes one end of a new Unix stream socket pair; the other end
  // (close-on-exec, for a child to inherit as its line), or -1.
  int openSocketPair();
  // The same with a packet socket pair, whose reads keep the program's
  // writes apart (each up to 64 KiB).
  int openPacketPair();

  // Reads until `done` holds; false when the line closed or `upTo` passed.
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds upTo = std::chrono::seconds(20));
  // Reads until `text` shows after `from`.
  bool waitFor(const std::string& text, std::size_t from = 0,
               std::chrono::milliseconds upTo = std::chrono::seconds(20));
  // As waitFor, on the 80 x 25 screen the bytes draw: a renderer that
  // redraws only changed cells need not send a text whole.
  bool waitForScreen(const std::string& text, std::chrono::milliseconds upTo = std::chrono::seconds(20));

  // Types `key` once at an input just shown and waits for its echo; false
  // when it never came.
  bool typeFirst(const std::string& key);
  // The Esc key alone: ESC, and nothing more until the program has taken
  // it and kBeyondTheEscWait has passed (a socket line only).
  bool pressEsc();
  // Types an answer at a prompt just shown, then Enter, once: the program
  // empties its input before the prompt leaves it, so nothing is typed
  // too early.
  void answer(const std::string& text);
  // Reads on until the program has taken every byte sent to it (a socket
  // line only); false after `upTo`.
  bool waitUntilTaken(std::chrono::milliseconds upTo = std::chrono::seconds(20));
  // Enter alone at a question, once, and then whatever the program answers.
  void pressEnter();

 private:
  void answerPrompts();
  std::size_t handled_ = 0;
};

}  // namespace novra_testing
