// The compile tools' messages as one table: what each known line means in
// plain words, what to do about it, and where in the level it points. Rows
// are data (tool_messages.cpp); MatchToolMessage finds the row of one output
// line and the place the line names.
//
// A row's pattern is the line's text after the tool's "Error: " or "Warning: ",
// with fields in braces: {entity}, {brush}, {side}, {x}, {y}, {z} and {n} take
// a number, {texture}, {file} and {*} take text. {n} and {*} are not kept. The
// pattern runs to the end of the line (blanks after it aside).
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "map/geometry.h"

namespace varnel {

// A row's weight: a warning lets the tool go on; an error or a fatal one (the
// tool stops there) makes the step fail; a leak is an unsealed level.
enum class Severity { kWarning, kError, kFatal, kLeak };
std::string_view SeverityName(Severity severity);

// The tools that print a row's message (information only: matching never
// depends on the step).
enum ToolMask : unsigned { kByCsg = 1, kByBsp = 2, kByVis = 4, kByRad = 8, kByAll = 15 };

struct ToolMessage {
  // Rows of one fault share an id: the tools often name it twice (a line with
  // the place, then their own title), and the console counts it once.
  std::string_view id;
  std::string_view pattern;
  unsigned tools = kByAll;
  Severity severity = Severity::kError;
  std::string_view title;    // a short name in plain words
  std::string_view meaning;  // what the tool found
  std::string_view todo;     // what to do about it
  // Only when nothing else went wrong in the step: a tool's closing words that
  // follow its own error, but alone mean it refused to start.
  bool alone = false;
  // The next line lists the corners of the face this line names: the first is
  // its position.
  bool corners_next = false;
};

std::span<const ToolMessage> ToolMessages();

// The problem of a tool that crashed (ended by a signal, or on Windows by an
// exception): no line of output names it, so it is no row of the table.
const ToolMessage& ToolCrashed();

// Where a line points in the level; each field empty when the line names none.
struct MessagePlace {
  int entity = -1;
  int brush = -1;
  int side = -1;
  std::optional<map::Vec3> position;
  std::string texture;
  std::string file;

  bool empty() const;
  // Names a brush or a position, which the level's views can show.
  bool OnLevel() const { return brush >= 0 || position.has_value(); }
  // "entity 0, brush 6, side 6", "(300 300 200)", "texture MISSING_TEX", ...
  std::string Text() const;
  friend bool operator==(const MessagePlace&, const MessagePlace&) = default;
};

struct MessageMatch {
  const ToolMessage* message = nullptr;
  MessagePlace place;
};

// The row that `line` (one output line, no line end) is, with its place; nothing
// for a line no row knows. Lines that cannot be one are turned down after a
// look at their first bytes.
std::optional<MessageMatch> MatchToolMessage(std::string_view line);

// The line without a progress counter in front of it: the tools redraw their
// counters with "\r" and print a message straight after the last one, with or
// without the time estimate and the blanks after it ("     7 /    70Error: ...",
// "    18 /    19 (94%: est. time to completion <1 sec)   Warning: ..."). The
// line as it is when no counter stands in front, or nothing follows it.
std::string_view AfterCounter(std::string_view line);

// The part of a line the patterns are matched against: the line without the
// tool's "Error: " or "Warning: " (which may follow a progress counter).
std::string_view MessageText(std::string_view line);

// One pattern against a line's MessageText (as MatchToolMessage, for one row);
// false for a pattern with an unknown field.
bool MatchPattern(std::string_view pattern, std::string_view line, MessagePlace& place);

// What a line adds to the message before it rather than being one: the tool's
// own explanation of a fatal error.
enum class LineNote { kNone, kDescription, kHowToFix, kLogHint };
// The kind, and the text after "Description: " / "Howto Fix: ".
LineNote ToolNote(std::string_view line, std::string_view* text);

}  // namespace varnel
