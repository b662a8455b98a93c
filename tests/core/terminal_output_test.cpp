// The terminal-like reading of tool output and the run's output log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/backlog.h"
#include "console/output_log.h"
#include "console/terminal_lines.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace {

using varnel::OutputLog;
using varnel::TerminalLines;

struct Collected {
  std::vector<std::string> lines;
  TerminalLines terminal{[this](std::string_view line) { lines.emplace_back(line); }};
};

TEST(TerminalLines, ShowsTheTextATerminalWouldShow) {
  using V = std::vector<std::string>;
  struct Case {
    std::string bytes;
    V lines;              // finished lines
    std::string current;  // the line still being written
  } const kCases[] = {
      {"plain\nlines\n", {"plain", "lines"}, ""},
      // A counter redrawn with "\r" ends as its last state, not a pile of them.
      {"  1 / 51\r  2 / 51\r 51 / 51\n", {" 51 / 51"}, ""},
      {"CreateBrush: 10%\r", {}, "CreateBrush: 10%"},
      // Shorter text overwrites only as much as it covers; CR LF ends the line.
      {"100%\rok\r\n", {"ok0%"}, ""},
      // Every redraw counts where no later one covers it.
      {"abcdef\rxy\rlonger1\rab\rq\n", {"qbnger1"}, ""},
      {"12345ab\rX\rYZ\r", {}, "YZ345ab"},
      {"abc\b\bX\n", {"aXc"}, ""},
      {"\b\bab\n", {"ab"}, ""},
      // Tabs stop every eight columns, also after overwriting.
      {"a\tb\n", {"a       b"}, ""},
      {"12345678\tx\n", {"12345678        x"}, ""},
      {"abcdefghij\r\tX\n", {"abcdefghXj"}, ""},
      // Colour sequences and other control characters show nothing.
      {"\x1b[31mred\x1b[0m\x07!\n", {"red!"}, ""},
      // UTF-8 passes, also when overwritten by wider or narrower characters.
      {"caf\xc3\xa9\n", {"caf\xc3\xa9"}, ""},
      {"\xc3\xa9\xe2\x82\xac\rab\n", {"ab"}, ""},
      {"ab\r\xe2\x82\xac\n",
       {"\xe2\x82\xac"
        "b"},
       ""},
      // Bytes that are not UTF-8 read as Windows-1252; unassigned ones as U+FFFD.
      {"caf\xe9\n", {"caf\xc3\xa9"}, ""},
      {"\x80\x81\n", {"\xe2\x82\xac\xef\xbf\xbd"}, ""},
      {"\xc3(\n", {"\xc3\x83("}, ""},
      {"\xed\xa0\x80\n", {"\xc3\xad\xc2\xa0\xe2\x82\xac"}, ""},  // a surrogate is not UTF-8
  };
  for (const auto& c : kCases) {
    Collected out;
    out.terminal.Write(c.bytes);
    EXPECT_EQ(out.lines, c.lines) << c.bytes;
    EXPECT_EQ(out.terminal.current(), c.current) << c.bytes;
  }
}

TEST(TerminalLines, ChunksMayEndInsideACharacterOrASequence) {
  const std::string bytes = "\xe2\x82\xac x \x1b[1;31mred\r\xf0\x9f\x98\x80\n";
  Collected whole;
  whole.terminal.Write(bytes);
  for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
    Collected split;
    split.terminal.Write(bytes.substr(0, cut));
    split.terminal.Write(bytes.substr(cut));
    EXPECT_EQ(split.lines, whole.lines) << cut;
  }
  // Byte by byte too.
  Collected bytewise;
  for (char b : bytes) bytewise.terminal.Write(std::string(1, b));
  EXPECT_EQ(bytewise.lines, whole.lines);
}

TEST(TerminalLines, FinishEndsTheLastLineAndACutOffCharacter) {
  Collected out;
  out.terminal.Write("no line end \xe2\x82");
  EXPECT_TRUE(out.lines.empty());
  out.terminal.Finish();
  EXPECT_EQ(out.lines, std::vector<std::string>{"no line end \xc3\xa2\xe2\x80\x9a"});
  out.terminal.Finish();  // nothing more to end
  EXPECT_EQ(out.lines.size(), 1u);
}

TEST(TerminalLines, OutputWithoutLineEndsIsBrokenIntoBoundedLines) {
  Collected out;
  const std::string block(100000, 'x');
  for (int i = 0; i < 25; ++i) out.terminal.Write(block);
  ASSERT_EQ(out.lines.size(), 2u);
  EXPECT_EQ(out.lines[0].size(), TerminalLines::kMaxLine);
  EXPECT_EQ(out.terminal.current().size(), 2500000 - 2 * TerminalLines::kMaxLine);
}

TEST(OutputLog, KeepsEveryByteWhileMovingOldOnesToDisk) {
  varnel::testing::TempDir dir;
  OutputLog log(100);
  std::string expected;
  for (int i = 0; i < 500; ++i) {
    const std::string line = "line " + std::to_string(i) + "\n";
    log.Append(line);
    expected += line;
  }
  EXPECT_TRUE(log.spilled());
  EXPECT_EQ(log.size(), expected.size());
  EXPECT_EQ(log.Read(0, log.size()), expected);
  // Ranges across the file and memory border, and clipped at the end.
  for (std::size_t from :
       {std::size_t{0}, std::size_t{7}, std::size_t{95}, std::size_t{3000}, expected.size() - 3}) {
    EXPECT_EQ(log.Read(from, from + 250), expected.substr(from, 250)) << from;
  }
  EXPECT_EQ(log.Read(50, 10), "");
  log.SaveTo(dir / "out.txt", "tail");
  EXPECT_EQ(dir.Read("out.txt"), expected + "tail");
  EXPECT_THROW(log.SaveTo(dir / "missing/out.txt"), platform::FileError);
}

// A reader that falls behind, catches up and falls behind again: every byte
// comes out once, in order, wherever it waited.
TEST(Backlog, HandsOverEveryByteInOrderHoweverFarTheReaderFallsBehind) {
  varnel::Backlog backlog(100);
  std::string written;
  std::string taken;
  const auto write = [&](int lines) {
    for (int i = 0; i < lines; ++i) {
      const std::string line = "line " + std::to_string(written.size()) + "\n";
      backlog.Write(line);
      written += line;
    }
  };
  std::string piece;
  const auto take = [&](std::size_t max, int times) {
    for (int i = 0; i < times; ++i) {
      backlog.Take(max, piece);
      taken += piece;
    }
  };
  write(300);  // far past the memory: most waits on disk
  take(7, 20);
  write(50);  // more after the bytes on disk
  take(1000, 1);
  EXPECT_EQ(taken, written.substr(0, taken.size()));
  take(64, 200);  // caught up: the disk starts over
  EXPECT_EQ(taken, written);
  EXPECT_EQ(backlog.size(), 0u);
  backlog.Take(10, piece);
  EXPECT_EQ(piece, "");
  write(400);
  take(4096, 1);
  write(3);
  take(4096, 4);
  EXPECT_EQ(taken, written);
}

}  // namespace
