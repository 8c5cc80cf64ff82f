/*
 * Checks the wrap and prompt-row rules by direct calls, then whole chats through inputLine, where
 * F10 among the scripted sysop keys opens the chat and Esc closes it. Keys and caller answers are
 * queued before run starts, because run carries the input through to its end without further help.
 * A caller answer is tied to text the caller receives, so it falls at a known point of the talk.
 * Results are then read from the bytes sent to the caller, the local screen, the log and the
 * session's fields.
 */
#include "door/io/sysop_chat.h"

#include <gtest/gtest.h>

#include <string>

#include "door/io/input_line.h"
#include "door/io/io_test_rig.h"
#include "door/io/output_channel.h"
#include "door/io/session_calls.h"
#include "platform/keyboard.h"

namespace door {
namespace {

using testing::IoRig;

// The greeting fills the first 26 columns of the chat line, so the first wrap comes after 52 typed
// characters (26 + 52 = 78).
const std::string kHello = "Hello, this is the Sysop. ";  // 26 characters

// One line and the break it must give; blankColumn counts from 1, and 0 means that the line breaks
// where it is.
struct WrapCase {
  const char* name;
  std::string line;
  std::size_t blankColumn;
  std::string tail;
};

class ChatWrapRule : public ::testing::TestWithParam<WrapCase> {};

TEST_P(ChatWrapRule, WordAfterColumn50MovesDown) {
  const ChatWrap w = chatWrapFor(GetParam().line);
  EXPECT_EQ(w.blankColumn, GetParam().blankColumn);
  EXPECT_EQ(w.tail, GetParam().tail);
}

// The lines are all exactly 78 long, the shortest that wraps. A blank in column 51 (50 a's before
// it) moves its word, one in column 50 does not. A blank in column 78 still counts as found, but
// nothing follows it, so the tail is empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChatWrapRule,
    ::testing::Values(WrapCase{"WordMoves", std::string(66, 'a') + " " + std::string(11, 'b'), 67, std::string(11, 'b')},
                      WrapCase{"BlankAtColumn51", std::string(50, 'a') + " " + std::string(27, 'b'), 51,
                               std::string(27, 'b')},
                      WrapCase{"BlankAtColumn50Breaks", std::string(49, 'a') + " " + std::string(28, 'b'), 0, ""},
                      WrapCase{"NoBlankBreaks", std::string(78, 'a'), 0, ""},
                      WrapCase{"TrailingBlankMovesNothing", std::string(77, 'a') + " ", 78, ""}),
    [](const ::testing::TestParamInfo<WrapCase>& p) { return std::string(p.param.name); });

TEST(RestoredPromptRow, InputFieldLosesItsClosingParenthesis) {
  // The second trim takes the field's blanks along with its ")", which leaves the cursor right
  // behind the "(". In the next case the ")" stands inside the row and stays, and an empty row
  // still gives one blank.
  EXPECT_EQ(restoredPromptRow("  (H)elp, Enter Area Code, (   )      "), "(H)elp, Enter Area Code, (");
  EXPECT_EQ(restoredPromptRow("(59 min. left) NOVRADEX Command? "), "(59 min. left) NOVRADEX Command? ");
  EXPECT_EQ(restoredPromptRow("     "), " ");
}

// A chat started with F10 from an input that is not the menu prompt; the
// sysop types `sysop` (ESC ends the chat), then the caller ends the input.
struct ChatRig : IoRig {
  ChatRig() {
    door.config.bbsType = 4;
    door.texts.doorName = "NOVRADEX";
    s.statusCallerText = "(2400) JOHN SMITH - TOWN";
    s.startClock = "12:00";
    updateMinutesLeft(door);
  }
  // The Enter sent on the end line finishes the input that F10 interrupted; without it inputLine
  // would still be waiting after the chat.
  void chat(const std::string& sysop, bool thenEsc = true) {
    keys.push(platform::key::F10);
    keys.type(sysop);
    if (thenEsc) keys.push(platform::key::Esc);
    caller.when("Chat mode terminated", "\r");
    code = run([&] { inputLine(door); });
  }
  // What the caller got between the greeting and the end of the chat.
  std::string chatBytes() const {
    // If either mark is missing, everything sent comes back behind a "?", so the comparison fails
    // and its message shows the traffic.
    const std::string& t = caller.sent();
    const std::size_t from = t.find(kHello);
    const std::size_t to = t.find("\n\r\nChat mode terminated");
    if (from == std::string::npos || to == std::string::npos) return "?" + t;
    return t.substr(from + kHello.size(), to - from - kHello.size());
  }
  int code = 0;
};

// Greeting and a's fill 66 columns, the blank is column 67, and the eleventh b reaches 78. The b's
// are then taken back with eleven "\b \b", sent again after a line end, and "cd" follows them.
TEST(SysopChat, WordThatCrossesTheLineMovesToTheNextLineOnBothScreens) {
  ChatRig rig;
  rig.s.atPrompt = true;  // the chat stays on the local screen
  const std::string words = std::string(40, 'a') + " " + std::string(11, 'b') + "cd";
  rig.chat(words);
  EXPECT_EQ(rig.code, -1);
  std::string erase;
  for (int i = 0; i < 11; ++i) erase += "\b \b";
  EXPECT_EQ(rig.chatBytes(), std::string(40, 'a') + " " + std::string(11, 'b') + erase + "\r\n" +
                                 std::string(11, 'b') + "cd");
  // Locally the greeting's row ends with the a's; the b's went down a row.
  bool found = false;
  // Stops at row 22 because the row below is read too. The blank behind the a's does not show,
  // since rowTrimmed drops it.
  for (int r = 1; r < 23; ++r) {
    if (rig.screen.rowTrimmed(r) == kHello + std::string(40, 'a')) {
      found = true;
      EXPECT_EQ(rig.screen.rowTrimmed(r + 1), std::string(11, 'b') + "cd");
    }
  }
  EXPECT_TRUE(found) << [&] {
    std::string all;
    for (int r = 1; r <= 25; ++r) all += rig.screen.rowTrimmed(r) + "|\n";
    return all;
  }();
}

// The last blank is the greeting's own in column 26, so no word moves: 26 + 52 x's reach 78, a
// line end follows and "yz" starts the new line.
TEST(SysopChat, LineWithoutABlankAfterColumn50BreaksWhereItIs) {
  ChatRig rig;
  rig.chat(std::string(52, 'x') + "yz");
  EXPECT_EQ(rig.chatBytes(), std::string(52, 'x') + "\r\nyz");
}

// Backspace reaches the caller as "\b \b", Enter as CR LF, and the control byte 0x01 is dropped.
TEST(SysopChat, BackspaceEnterAndControlKeys) {
  ChatRig rig;
  rig.chat(std::string("ab\bc\x01\rd"));
  EXPECT_EQ(rig.chatBytes(), "ab\b \bc\r\nd");
}

// The zeros are passes without a sysop key; they let the caller's "hi" and Esc be taken in before
// the sysop types "ok". Since "ok" still arrives, the caller's Esc neither ended the chat nor was
// shown.
TEST(SysopChat, CallerEscapeDoesNotEndIt) {
  ChatRig rig;
  rig.caller.when(kHello, "hi\x1b");
  rig.keys.push(platform::key::F10);
  for (int i = 0; i < 5; ++i) rig.keys.push(0);
  rig.keys.type("ok");
  rig.keys.push(platform::key::Esc);
  rig.caller.when("Chat mode terminated", "\r");
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_EQ(rig.chatBytes(), "hiok");
}

// DEL erases the x just as a backspace would. The cursor-left and delete-key sequences are
// swallowed whole, with no "[D" or "[3~" left in the text, and the "!" shows that typing goes on
// after them.
TEST(SysopChat, CallersDelErasesAndCursorKeysAreNotTyped) {
  ChatRig rig;
  rig.caller.when(kHello, "hx\x7fi\x1b[D\x1b[3~!");
  rig.keys.push(platform::key::F10);
  for (int i = 0; i < 5; ++i) rig.keys.push(0);
  rig.keys.push(platform::key::Esc);
  rig.caller.when("Chat mode terminated", "\r");
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_EQ(rig.chatBytes(), "hx\b \bi!");
}

TEST(SysopChat, TenMinutesOfChatCostTheCallerNothing) {
  ChatRig rig;
  rig.clock.advance(std::chrono::minutes(5));
  updateMinutesLeft(rig.door);
  const int before = rig.s.minutesLeft;
  const std::int32_t endBefore = rig.s.endTime;
  rig.keys.push(platform::key::F10);
  // Ten minutes of waiting: each empty pass sleeps until the minutes left
  // change, one second in and then every minute.
  for (int i = 0; i < 11; ++i) rig.keys.push(0);
  rig.keys.push(platform::key::Esc);
  rig.caller.when("Chat mode terminated", "\r");
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  // Five minutes before the chat and ten in it, less one second of tolerance.
  EXPECT_GE(rig.elapsedSeconds(), 15 * 60.0 - 1);
  updateMinutesLeft(rig.door);
  EXPECT_EQ(rig.s.minutesLeft, before);
  // The session's end moves by the length of the chat, 600 seconds less the same tolerance; that
  // is why minutesLeft is unchanged.
  EXPECT_GE(rig.s.endTime - endBefore, 599);
  // And the idle time-out starts again after the chat.
  EXPECT_GT(rig.s.idleDeadline, rig.clock.timeOfDay());
}

TEST(SysopChat, BbsLogLinesAndTheChatNotice) {
  ChatRig rig;
  rig.s.bbsLogPath = rig.dir.file("CALLER.LOG");
  rig.keys.push(platform::key::F10);
  rig.keys.push(0);  // one second of chat
  rig.keys.push(platform::key::Esc);
  rig.caller.when("Chat mode terminated", "\r");
  rig.run([&] { inputLine(rig.door); });
  EXPECT_EQ(rig.bbsLog(), "      * Sysop CHAT active at 12:00\r\n      * Sysop CHAT ended at 12:00\r\n");
}

// No Esc is queued, as the lost carrier has to end the chat. The run gives 0 here, while a chat
// that goes back to its input gives -1.
TEST(SysopChat, CarrierLostInTheChatEndsTheRunWithoutTheEndLine) {
  ChatRig rig;
  rig.caller.dropWhen(kHello);
  rig.keys.push(platform::key::F10);
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), 0);
  EXPECT_EQ(rig.bbsLog(), "      * Sysop CHAT active at 12:00\r\n      * Carrier Lost in NOVRADEX...\r\n");
}

TEST(SysopChat, CallersScreenIsPutBackWithThePromptToAnswer) {
  ChatRig rig;
  rig.s.ansiCapable = true;
  for (const char* l : {"first line", "second line"}) {
    rig.s.lineText = l;
    printLine(rig.door);
  }
  rig.s.lineText = "(H)elp, Enter Area Code, ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  showInputField(rig.door, 3);
  rig.keys.push(platform::key::F10);
  rig.keys.push(platform::key::Esc);
  // The prompt has already been sent once; clearing it makes the answer wait for the restored
  // copy.
  rig.caller.clearSent();
  rig.caller.when("second line\r\n(H)elp, Enter Area Code, (", "212\r");  // the restored prompt, then the answer
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_EQ(rig.s.inputText, "212");
  const std::string& t = rig.caller.sent();
  const std::size_t end = t.find("Chat mode terminated\r\n");
  ASSERT_NE(end, std::string::npos);
  // 22 is the length of the end line with its CR LF. What follows is a screen clear, the saved
  // rows, the prompt without the field's ")", and then the echoed answer.
  EXPECT_EQ(t.substr(end + 22), "\x1b[2J\x1b[Hfirst line\r\nsecond line\r\n(H)elp, Enter Area Code, (212\r\n");
  // The local window shows the same, in green, the prompt in yellow.
  EXPECT_EQ(rig.screen.rowTrimmed(1), "first line");
  EXPECT_EQ(rig.screen.cell(1, 1).attr, 7);  // plain mode: colour only on the caller's side
  EXPECT_EQ(rig.screen.rowTrimmed(3), "(H)elp, Enter Area Code, (212");
}

// A line of outside text (its control bytes stand on the sysop's screen as
// they came) and a prompt, then a chat: what is put back on the caller's
// screen shows them as stand-ins again, with or without a multitasker.
struct RestoreCase {
  // What the caller must receive after the end line, for a given multitaskerPresent.
  const char* name;
  int multitasker;
  const char* afterTheChat;
};

class ChatRestoresOutsideText : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(ChatRestoresOutsideText, AsStandIns) {
  ChatRig rig;
  rig.s.ansiCapable = true;
  rig.door.multitaskerPresent = GetParam().multitasker;
  // The mark is set before each printLine, as for the lines of a macro file.
  rig.s.outsideText = true;
  rig.s.lineText = "INFO\x1b]0;T\aX\x1b[2J";
  printLine(rig.door);
  rig.s.outsideText = true;
  rig.s.lineText = "Say \x1b[H ";
  rig.s.lineEnd = NoNewlineReset;
  printLine(rig.door);
  rig.keys.push(platform::key::F10);
  rig.keys.push(platform::key::Esc);
  rig.caller.clearSent();
  // The answer is sent only if the prompt returns with "." for its ESC and one blank at the end.
  rig.caller.when("Say .[H ", "a\r");
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  const std::string& t = rig.caller.sent();
  const std::size_t end = t.find("Chat mode terminated\r\n");
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(t.substr(end + 22), GetParam().afterTheChat);
}

// With 0 the screen is cleared and both rows are sent again; with 1 the prompt alone follows on a
// new line. In the first row ESC, BEL and ESC each become ".", so the "[2J" arrives as plain text
// and clears nothing.
INSTANTIATE_TEST_SUITE_P(SysopChat, ChatRestoresOutsideText,
                         ::testing::Values(RestoreCase{"ScreenCopy", 0, "\x1b[2J\x1b[HINFO.]0;T.X.[2J\r\nSay .[H a\r\n"},
                                           RestoreCase{"LastPrompt", 1, "\r\nSay .[H a\r\n"}),
                         [](const auto& p) { return std::string(p.param.name); });

// No caller answer is scripted: at the menu prompt inputLine returns by itself with restartMenu
// set. The end line being the last 22 bytes sent proves that no screen or prompt followed it.
TEST(SysopChat, AtTheMenuPromptTheScreenIsNotPutBack) {
  ChatRig rig;
  rig.s.atPrompt = true;
  rig.keys.push(platform::key::F10);
  rig.keys.push(platform::key::Esc);
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_TRUE(rig.s.restartMenu);
  const std::string& t = rig.caller.sent();
  EXPECT_EQ(t.substr(t.size() - 22), "Chat mode terminated\r\n");
}

// Here too inputLine returns without any caller input. The notice has attribute 12, and localAttr
// must be 7 afterwards so that later output does not take on its colour.
TEST(SysopChat, RefusedInALocalSession) {
  IoRig rig(true);
  rig.keys.push(platform::key::F10);
  EXPECT_EQ(rig.run([&] { inputLine(rig.door); }), -1);
  EXPECT_TRUE(rig.s.restartMenu);
  EXPECT_TRUE(rig.s.menuShown);
  EXPECT_EQ(rig.screen.rowTrimmed(2), "Chat is not available in local mode.");
  EXPECT_EQ(rig.screen.cell(2, 1).attr, 12);
  EXPECT_EQ(rig.s.localAttr, 7);
}

}  // namespace
}  // namespace door
