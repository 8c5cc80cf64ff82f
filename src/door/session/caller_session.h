// The door's one session record, alive for the whole run: the caller, the
// line, the clock, terminal flags, sysop toggles, the menu loop's state,
// and the output, input and paging state of the caller I/O layer.
#pragma once

#include <cstdint>
#include <string>

namespace door {

struct CallerSession {
  // ---- Caller identity (drop file)
  std::string fullName;
  std::string firstName;
  std::string location;
  std::int32_t securityLevel = 0;
  std::int32_t timesOn = 0;
  std::string lastDateOn;      // "(MM-DD-YY)"
  std::int32_t conference = 0;
  std::string protocolLetter;  // one character or empty
  std::string sysopFlag = " "; // PCBOARD.SYS byte 8; a blank otherwise
  std::string bbsLogPath;      // caller log (type 1) or ACTIVITY.nnn (type 4)
  std::string downloadLogPath; // PCBoard download summary (type 1)

  // ---- Time
  std::int16_t minutesAllowed = 0;
  std::int32_t startTime = 0;  // seconds since midnight
  std::int32_t endTime = 0;
  bool clockStarted = false;   // endTime is set
  std::string startClock;      // "HH:MM"

  // ---- Line and speed
  std::int16_t userRecord = 0;
  std::int16_t comPort = 0;     // 0 = local; base address for non-standard ports
  std::int16_t portNumber = 0;  // the port as read, for display and SEND.BAT
  std::string connectSpeed;
  std::string dteSpeed;
  std::int16_t node = 0;
  std::string nodeText;         // empty when node < 1
  bool errorCorrected = false;
  std::int16_t cpsEstimate = 0;
  std::string baseText;
  std::string irqText;
  // The line the drop file itself names (DOOR32.SYS: "fd:" + its handle),
  // empty when it names a COM port; whether telnet is spoken on it.
  std::string dropFileLine;
  bool dropFileTelnet = false;
  // What that handle must be before a byte is written to it: a socket (comm
  // type 2, or a socket found for type 0), or for a serial line (type 1) a
  // socket or a terminal. The DOOR32.SYS comm type it came with, for the
  // report when it is not.
  enum class HandleMust { Nothing, BeSocket, BeSocketOrTerminal };
  HandleMust dropFileHandleMust = HandleMust::Nothing;
  int dropFileCommType = 0;

  // ---- Terminal flags and sysop toggles
  bool local = false;
  bool localDisplay = true;
  bool graphics = false;
  bool ansiCapable = false;
  bool ansiKnown = false;
  bool expertMode = false;
  bool testMode = false;
  bool callerAlarm = false;
  bool pageBell = false;
  bool printerEcho = false;
  int printerPort = 0;
  bool noBeep = false;
  bool noCallerLog = false;

  // ---- Derived display texts (status line)
  std::string statusCallerText;  // "(2400E) NAME - CITY", at most 51 characters
  std::string timesOnText;       // number, or "N/A"
  std::string securityText;      // "  Sec=..." or "  Sec(conf)=..."
  int nodeFieldWidth = 2;

  // ---- Main menu loop
  std::string stackedCommand;    // PCBDOOR first command (BBS type 1)
  bool stackedCommandRun = false;
  std::string argument;          // text after "A;" or "A " at the prompt
  bool menuShown = false;
  bool atPrompt = false;         // the prompt's input is running
  bool restartMenu = false;      // set by input when a chat at the prompt ended
  int minutesLeft = 0;
  bool displayCancelled = false; // the caller stopped a text display

  // ---- Text screens
  std::string textPath;          // the screen file to show (findTextFile or the caller)
  bool textFound = false;        // findTextFile found it
  bool ansiFile = false;         // it is an ANSI file (a "G" file with ESC in its start)

  // ---- Session end
  bool endedByIdle = false;
  bool endedByTime = false;

  // ---- Output, input and paging state
  enum LineEnd : int { Newline = 0, NoNewline = 1, NoNewlineReset = 2 };
  struct Colour {
    int fg = 7;
    int bg = 0;
    bool bright = false;
  };

  // Output: a line is set up here and handed to printLine or sendLine.
  std::string lineText;        // the line to output; also a scratch buffer
  int fgColour = 7;            // colours of the next line, 0..7; reset after each
  bool bright = false;
  int bgColour = 0;
  bool blink = false;
  LineEnd lineEnd = Newline;
  bool beepNext = false;       // bell with the next printLine
  // The next line's text comes from outside (the list, its files, names
  // from the disk or an archive): the caller gets its control bytes as
  // stand-ins (door/io/outside_text.h). Cleared by every line.
  bool outsideText = false;
  std::string colourPrefix;    // ANSI colour sent in front of the line
  std::string colourReset;     // ESC "[0m" while graphics is on, else empty
  std::uint8_t localAttr = 7;  // attribute of the local echo of the line
  Colour lastColour;           // colour of the last line built
  int localRow = 1;            // local output row inside the window, 1..23
  bool progressLineOn = false; // a search's progress line is on screen
  bool resultHeaderOn = false; // a search's result header is on screen

  // Input
  std::string inputText;       // the last input, upper case
  int maxInput = 2;            // back to 2 after every input
  std::string hotKeys;         // accepted first characters; empty = any
  bool eraseOnEnter = false;   // Enter erases the prompt line
  std::string lastPrompt;      // the prompt the running input answers
  bool inputWaiting = false;   // an input runs: its idle time-out is in force
  std::int32_t idleDeadline = 0;  // seconds since midnight
  bool idleWarned = false;     // first idle warning given
  bool idleWarned15 = false;   // and the three after it
  bool idleWarned30 = false;
  bool idleWarned45 = false;
  std::int32_t idleWarnAt15 = 0;
  std::int32_t idleWarnAt30 = 0;
  std::int32_t idleWarnAt45 = 0;

  // Paging
  bool pagingOn = false;
  int lineCount = 0;
  int pageLength = 23;
  int rowsByHand = 0;   // the caller's screen rows as the sysop set them; 0: the terminal says
  int probedRows = 0;   // the rows the start-up size probe found; 0: no answer
  bool dontCountLine = false;
  bool nonStop = false;        // NS: no pages, Ctrl-K / Ctrl-X / Ctrl-S between lines
  bool displayAborted = false; // the caller stopped the display (N, Ctrl-K, Ctrl-X)
  bool pageContinued = false;  // the last More? answer went on to a new page
  bool moreHelpShown = false;  // the More? help was shown
  bool pageResized = false;    // the last More? answer came with a new page length

  // Status line state the input loop watches
  int shownMinutes = -1;       // minutes left as last drawn
  int statusMode = 0;          // row 2: 0 normal, 1 key reminder, 2 chat notice
  std::int32_t helpUntil = 0;  // end of the key reminder
  bool statusForced = false;   // draw the status rows even while the local display is off
};

}  // namespace door
