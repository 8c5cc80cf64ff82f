#include "door/list/search_commands.h"

#include "common/listing_rules.h"
#include "door/io/input_line.h"
#include "door/io/output_channel.h"
#include "door/io/page_length.h"
#include "door/io/paging.h"
#include "door/list/list_output.h"
#include "door/list/list_scan.h"
#include "door/list/result_display.h"
#include "door/list/search_results.h"
#include "door/session/door.h"
#include "door/session/session_end.h"

namespace door {

namespace {

enum class Answer { Search, Menu };

// Asks one question: a blank line (unless the caller wrote one), the
// question in `fg` with " (Enter)=none? ", the input field, the answer.
std::string ask(Door& door, const std::string& question, int fg, bool bright, int width, bool blankFirst = true) {
  CallerSession& s = door.session;
  if (blankFirst) printBlankLine(door);
  printColoured(door, question + " (Enter)=none? ", fg, bright, NoNewlineReset);
  showInputField(door, width);
  inputLine(door);
  return s.inputText;
}

void showHelpFile(Door& door, const std::string& name) {
  if (door.hooks.showTextScreen && door.hooks.showTextScreen(door, name)) return;
  reportFileError(door, door.programDirectory + name, platform::fileerr::kNotFound);
}

// A refused answer also cancels a command handed over at start-up: the
// menu loop then goes on as usual.
void refuse(Door& door, const std::string& message, bool& once) {
  printColoured(door, message, colour::Red, true);
  if (door.session.stackedCommandRun) {
    door.session.stackedCommandRun = false;
    once = false;
  }
}

std::string takeAhead(std::string& ahead) {
  std::string a = std::move(ahead);
  ahead.clear();
  return a;
}

// The scope question of T, N, M and B.
Answer askScope(Door& door, SearchRequest& r, std::string& ahead, bool& hasAhead) {
  for (;;) {
    std::string answer;
    if (hasAhead) {
      hasAhead = false;
      answer = takeAhead(ahead);
    } else {
      printBlankLine(door);
      printColoured(door, "You may search for " + r.description + " in an area code, state, or entire list.",
                    colour::Cyan, true);
      answer = ask(door, "Enter an area code, a state, or (E) for entire list,", colour::Cyan, true, 3, false);
    }
    const std::string taken = answer.substr(0, 3);
    if (taken.empty()) return Answer::Menu;
    if (taken == "E") {
      r.scope = SearchScope::EntireList;
      r.key.clear();
      return Answer::Search;
    }
    if (common::isAreaCodeInput(taken)) {
      r.scope = SearchScope::AreaCode;
      r.key = taken;
      return Answer::Search;
    }
    if (common::isStateInput(taken)) {
      r.scope = SearchScope::State;
      r.key = taken;
      return Answer::Search;
    }
    printBlankLine(door);
    printColoured(door, "Invalid area or state code entered...", colour::Red, true);
  }
}

Answer askArea(Door& door, SearchRequest& r, std::string& ahead, bool& hasAhead, bool& once) {
  for (;;) {
    std::string answer = hasAhead ? takeAhead(ahead) : ask(door, "(H)elp, Enter Area Code,", colour::Brown, true, 3);
    hasAhead = false;
    const std::string taken = answer.substr(0, 3);
    if (taken.empty()) return Answer::Menu;
    if (taken == "H") {
      showHelpFile(door, "AREA");
      continue;
    }
    if (common::isAreaCodeInput(taken)) {
      r.scope = SearchScope::AreaCode;
      r.key = taken;
      return Answer::Search;
    }
    refuse(door, "Invalid area code...", once);
  }
}

Answer askState(Door& door, SearchRequest& r, std::string& ahead, bool& hasAhead, bool& once) {
  for (;;) {
    std::string answer =
        hasAhead ? takeAhead(ahead) : ask(door, "(H)elp, Enter a 2 Letter State Code,", colour::Brown, true, 2);
    hasAhead = false;
    const std::string taken = answer.substr(0, 2);
    if (taken.empty()) return Answer::Menu;
    if (taken == "H") {
      showHelpFile(door, "STATE");
      continue;
    }
    if (common::isStateInput(taken)) {
      r.scope = SearchScope::State;
      r.key = taken;
      return Answer::Search;
    }
    if (taken.size() == 1) continue;
    refuse(door, "Invalid state code...", once);
  }
}

// M and B: the code file, the one-letter question, then the scope question.
// "M X 212" carries the scope answer after the letter.
Answer askLetter(Door& door, SearchRequest& r, std::string& ahead, bool& hasAhead, bool& once, bool modem) {
  std::string scopeAhead;
  bool hasScopeAhead = false;
  for (;;) {
    std::string answer;
    if (hasAhead) {
      hasAhead = false;
      answer = takeAhead(ahead);
      if (answer.size() >= 3 && (answer[1] == ';' || answer[1] == ' ')) {
        scopeAhead = answer.substr(2);
        hasScopeAhead = true;
      }
    } else {
      printBlankLine(door);
      showHelpFile(door, modem ? "MODEM" : "BRAND");
      answer = ask(door, modem ? "Model of 9600+ modem to search for," : "Brand of BBS Software to search for,",
                   colour::Brown, true, 1, false);
    }
    const std::string taken = answer.substr(0, 1);
    if (taken.empty()) return Answer::Menu;
    if (!common::isCodeLetter(taken[0])) {
      hasScopeAhead = false;
      scopeAhead.clear();
      refuse(door, modem ? "Invalid modem code..." : "Invalid software type...", once);
      continue;
    }
    r.filter = modem ? SearchFilter::Modem : SearchFilter::Brand;
    r.filterValue = taken;
    r.description = modem ? "type " + taken + " 9600+ modems" : "brand " + taken + " listings";
    return askScope(door, r, scopeAhead, hasScopeAhead);
  }
}

Answer askQuestions(Door& door, SearchCommand cmd, SearchRequest& r, std::string& ahead, bool& hasAhead,
                    bool& once) {
  switch (cmd) {
    case SearchCommand::Area: return askArea(door, r, ahead, hasAhead, once);
    case SearchCommand::State: return askState(door, r, ahead, hasAhead, once);
    case SearchCommand::Text: {
      std::string text = hasAhead ? takeAhead(ahead)
                                  : ask(door, "Text to search for (20 characters max),", colour::Brown, true, 20);
      hasAhead = false;
      if (text.size() > 20) text.resize(20);
      if (text.empty()) return Answer::Menu;
      r.filter = SearchFilter::Text;
      r.filterValue = text;
      r.description = text;
      return askScope(door, r, ahead, hasAhead);
    }
    case SearchCommand::NewChanged:
      r.filter = SearchFilter::NewChanged;
      r.description = "new/changed listings";
      return askScope(door, r, ahead, hasAhead);
    case SearchCommand::Modem: return askLetter(door, r, ahead, hasAhead, once, true);
    case SearchCommand::Brand: return askLetter(door, r, ahead, hasAhead, once, false);
    case SearchCommand::Fast: break;
  }
  return Answer::Menu;
}

std::string phrase(const SearchRequest& r) {
  switch (r.filter) {
    case SearchFilter::None: return " listings";
    case SearchFilter::Text: return " listings with " + r.filterValue;
    case SearchFilter::NewChanged: return " new/changed listings";
    case SearchFilter::Modem: return " type " + r.filterValue + " 9600+ modems";
    case SearchFilter::Brand: return " brand " + r.filterValue + " listings";
  }
  return {};
}

void fastSearch(Door& door, ListState& st) {
  const std::string& code = door.config.fastSearch;
  if (code.size() == 3 || code.size() == 2) {
    runSearchCommand(door, st, code.size() == 3 ? SearchCommand::Area : SearchCommand::State, code, true);
    return;
  }
  printBlankLine(door);
  door.session.beepNext = true;
  printColoured(door, "The (F)ast-search option has not been configured!", colour::Red, true);
  if (!door.session.expertMode) {
    printBlankLine(door);
    pressEnter(door);
  }
}

}  // namespace

std::string closingMessage(const SearchRequest& r, int count) {
  const std::string where = r.scope == SearchScope::EntireList ? std::string() : " in " + r.key;
  if (count > 0) return "(" + std::to_string(count) + phrase(r) + " found" + where + ")";
  return "(No" + phrase(r) + " found" + where + ")";
}

std::string centred(const std::string& message) {
  const int blanks = 39 - static_cast<int>(message.size() / 2);
  return std::string(static_cast<std::size_t>(blanks > 0 ? blanks : 0), ' ') + message;
}

bool runSearch(Door& door, ListState& st, const SearchRequest& r) {
  CallerSession& s = door.session;
  st.search = r;
  s.displayAborted = false;
  s.progressLineOn = true;
  drawResultHeader(door, st, true);

  common::FileByteSource file(st.list.file);
  common::ReadAheadSource source(file);
  common::BlockReader reader(source, st.list.size, common::kDoorBlockSize);
  DisplaySink display(door, st);
  beginResults(st.results, door.programDirectory, s.node, {st.list.name, st.list.dateText}, r);
  RecordingSink sink(display, st.results);
  ScanOptions options;
  options.searchingMessage = door.config.searchingMessage != 0;
  options.dotsActive = st.dotsActive;
  const ScanOutcome out = scanList(reader, r, sink, options);
  // A search the caller stopped keeps what was shown; one the list failed
  // part-way keeps nothing.
  finishResults(st.results, reader.error() == platform::fileerr::kOk || out.aborted, sink.stopped());
  if (out.aborted) return false;
  if (reader.error() != platform::fileerr::kOk) {
    // Not "none found": the caller learns that the list could not be read.
    eraseLine(door);
    printBlankLine(door);
    reportListLost(door, st, reader.error());
    s.eraseOnEnter = false;
    return true;
  }
  st.list.lostError = 0;  // read to the end: a later failure is news again

  const bool found = out.count > 0;
  const std::string message = centred(closingMessage(r, out.count));
  if (r.scope != SearchScope::EntireList && found) {
    // The closing lines would push the page's last listings off the top.
    if (s.lineCount == s.pageLength - 2 || s.lineCount == s.pageLength - 1) {
      eraseLine(door);
      pressEnter(door);
    }
    eraseLine(door);
    s.lineCount = 0;
  } else if (found) {
    s.lineCount = 0;
    eraseLine(door);
  } else {
    eraseLine(door);
  }
  printBlankLine(door);
  if (found)
    printColoured(door, message, colour::Brown, true);
  else
    printColoured(door, message, colour::Cyan, true);
  s.eraseOnEnter = false;
  return true;
}

void runSearchCommand(Door& door, ListState& st, SearchCommand cmd, const std::string& typedAhead, bool once) {
  if (cmd == SearchCommand::Fast) {
    fastSearch(door, st);
    return;
  }
  CallerSession& s = door.session;
  if (!listAvailable(door, st)) {
    if (!s.expertMode) {
      printBlankLine(door);
      pressEnter(door);
    }
    return;
  }
  std::string ahead = typedAhead;
  bool hasAhead = !typedAhead.empty();
  for (;;) {
    st.list.file.seek(0);
    s.pagingOn = true;
    s.pageLength = callerPageLength(door);
    SearchRequest r;
    if (askQuestions(door, cmd, r, ahead, hasAhead, once) == Answer::Menu) return;
    r.once = once;
    if (r.scope != SearchScope::EntireList && r.filter == SearchFilter::None) r.description = r.key;
    const bool completed = runSearch(door, st, r);
    if (once) {
      if (completed && !s.expertMode) {
        printBlankLine(door);
        pressEnter(door);
      }
      return;
    }
    if ((cmd == SearchCommand::Modem || cmd == SearchCommand::Brand) && completed) {
      printBlankLine(door);
      pressEnter(door);
    }
  }
}

}  // namespace door
