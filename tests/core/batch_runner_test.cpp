// The batch runner: how lines are read, expanded and planned, the same on every
// system.
#include "compile/batch_runner.h"

#include <gtest/gtest.h>

namespace {

using varnel::BatchCommand;
using varnel::BatchLine;
using varnel::Redirection;
using Args = std::vector<std::string>;

TEST(ParseBatchLine, ReadsEachKindOfLine) {
  using R = Redirection;
  struct Case {
    const char* line;
    BatchCommand command;
    std::string program;  // kProgram: the program; kUnsupported: the construct
    Args arguments;
    std::vector<Redirection> redirections = {};
  } const kCases[] = {
      {"", BatchCommand::kNothing, "", {}},
      {"   \t", BatchCommand::kNothing, "", {}},
      {"@", BatchCommand::kNothing, "", {}},
      {"REM hlcsg castle | more", BatchCommand::kNothing, "", {}},
      {"rem", BatchCommand::kNothing, "", {}},
      {":: hlcsg & more", BatchCommand::kNothing, "", {}},
      {":label", BatchCommand::kNothing, "", {}},
      {"remark.exe x", BatchCommand::kProgram, "remark.exe", {"x"}},
      {"qcsg.exe  \"/my maps/arena\" > CSGLog.txt",
       BatchCommand::kProgram,
       "qcsg.exe",
       {"/my maps/arena"},
       {{1, R::kWrite, "CSGLog.txt"}}},
      {"@\"/tools dir/hlvis\" -full \"a b\"c",
       BatchCommand::kProgram,
       "/tools dir/hlvis",
       {"-full", "a bc"}},
      {"tool >>\"my log.txt\" 2>&1 <in.txt x",
       BatchCommand::kProgram,
       "tool",
       {"x"},
       {{1, R::kAppend, "my log.txt"}, {2, R::kErrorToOutput, ""}, {0, R::kRead, "in.txt"}}},
      {"tool a>out 2>err",
       BatchCommand::kProgram,
       "tool",
       {"a"},
       {{1, R::kWrite, "out"}, {2, R::kWrite, "err"}}},
      {">log tool x2>y",
       BatchCommand::kProgram,
       "tool",
       {"x2"},
       {{1, R::kWrite, "log"}, {1, R::kWrite, "y"}}},
      {"tool \"a > b | c & d\" $HOME `x` ;y 50%",
       BatchCommand::kProgram,
       "tool",
       {"a > b | c & d", "$HOME", "`x`", ";y", "50%"}},
      {"tool a^&b ^| c", BatchCommand::kProgram, "tool", {"a&b", "|", "c"}},
      {"tool.exe", BatchCommand::kProgram, "tool.exe", {}},
      {"COPY \"/m/arena.bsp\" \"/game maps\"",
       BatchCommand::kCopy,
       "",
       {"/m/arena.bsp", "/game maps"}},
      {"copy /Y a.txt", BatchCommand::kCopy, "", {"a.txt"}},
      {"cd \"/my folder\" ", BatchCommand::kCd, "", {"/my folder"}},
      {"CHDIR /D /tmp", BatchCommand::kCd, "", {"/tmp"}},
      {"cd..", BatchCommand::kCd, "", {".."}},
      {"cd", BatchCommand::kCd, "", {}},
      {"PAUSE", BatchCommand::kPause, "", {}},
      {"hlcsg castle | more", BatchCommand::kUnsupported, "|", {}},
      {"hlcsg castle || x", BatchCommand::kUnsupported, "||", {}},
      {"hlcsg castle & hlbsp castle", BatchCommand::kUnsupported, "&", {}},
      {"hlcsg castle && hlbsp castle", BatchCommand::kUnsupported, "&&", {}},
      {"hlcsg castle 1>&2", BatchCommand::kUnsupported, ">&2", {}},
      {"hlcsg castle 3> x", BatchCommand::kUnsupported, "3>", {}},
      {"(hlcsg castle)", BatchCommand::kUnsupported, "(", {}},
      {"if exist castle.map hlcsg castle", BatchCommand::kUnsupported, "IF", {}},
      {"FOR %f in (*.map) do hlcsg %f", BatchCommand::kUnsupported, "FOR", {}},
      {"goto end", BatchCommand::kUnsupported, "GOTO", {}},
      {"call other.bat", BatchCommand::kUnsupported, "CALL", {}},
      {"set X=1", BatchCommand::kUnsupported, "SET", {}},
      {"start hl.exe", BatchCommand::kUnsupported, "START", {}},
  };
  for (const auto& c : kCases) {
    const BatchLine line = varnel::ParseBatchLine(c.line);
    EXPECT_EQ(line.command, c.command) << c.line;
    EXPECT_EQ(line.command == BatchCommand::kUnsupported ? line.unsupported : line.program,
              c.program)
        << c.line;
    EXPECT_EQ(line.arguments, c.arguments) << c.line;
    EXPECT_EQ(line.redirections, c.redirections) << c.line;
  }
}

TEST(ParseBatchLine, ReadsEchoAndTheQuietMark) {
  using R = Redirection;
  struct Case {
    const char* line;
    BatchCommand command;
    bool quiet;
    std::string text;  // kEcho: printed; kEchoMode: "on"/"off"; else the line's text
    std::vector<Redirection> redirections = {};
  } const kCases[] = {
      {"ECHO OFF", BatchCommand::kEchoMode, false, "off"},
      {"@echo off ", BatchCommand::kEchoMode, true, "off"},
      {" @ @Echo On", BatchCommand::kEchoMode, true, "on"},
      {"echo  hello  world", BatchCommand::kEcho, false, " hello  world"},
      {"ECHO.", BatchCommand::kEcho, false, ""},
      {"echo.off", BatchCommand::kEcho, false, "off"},
      {"echo $HOME `id` 100%", BatchCommand::kEcho, false, "$HOME `id` 100%"},
      {"echo trailing  ", BatchCommand::kEcho, false, "trailing  "},
      // The redirection's text is taken out and every blank around it stays.
      {"echo second >> notes.txt",
       BatchCommand::kEcho,
       false,
       "second ",
       {{1, R::kAppend, "notes.txt"}}},
      {"echo x>f", BatchCommand::kEcho, false, "x", {{1, R::kWrite, "f"}}},
      {"echo x >f", BatchCommand::kEcho, false, "x ", {{1, R::kWrite, "f"}}},
      {"echo x >f ", BatchCommand::kEcho, false, "x  ", {{1, R::kWrite, "f"}}},
      {"echo x > f y", BatchCommand::kEcho, false, "x  y", {{1, R::kWrite, "f"}}},
      {">f echo x", BatchCommand::kEcho, false, "x", {{1, R::kWrite, "f"}}},
      {" > f  echo x", BatchCommand::kEcho, false, "x", {{1, R::kWrite, "f"}}},
      {"echo x>f y", BatchCommand::kEcho, false, "x y", {{1, R::kWrite, "f"}}},
      {"echo x 2>err y", BatchCommand::kEcho, false, "x  y", {{2, R::kWrite, "err"}}},
      {"echo a>\"my notes\".txt b",
       BatchCommand::kEcho,
       false,
       "a b",
       {{1, R::kWrite, "my notes.txt"}}},
      {"@hlcsg x", BatchCommand::kProgram, true, "hlcsg x"},
  };
  for (const auto& c : kCases) {
    const BatchLine line = varnel::ParseBatchLine(c.line);
    EXPECT_EQ(line.command, c.command) << c.line;
    EXPECT_EQ(line.quiet, c.quiet) << c.line;
    const std::string got = line.command == BatchCommand::kEcho ? line.echo_text
                            : line.command == BatchCommand::kEchoMode
                                ? (line.echo_on ? "on" : "off")
                                : line.text;
    EXPECT_EQ(got, c.text) << c.line;
    EXPECT_EQ(line.redirections, c.redirections) << c.line;
  }
  EXPECT_TRUE(varnel::ParseBatchLine("echo").echo_shows_mode);
  EXPECT_TRUE(varnel::ParseBatchLine("echo >f").echo_shows_mode);
  EXPECT_FALSE(varnel::ParseBatchLine("echo.").echo_shows_mode);
}

TEST(ExpandBatchVariables, ReplacesOnlyVariablesThatAreSet) {
  const varnel::VariableLookup lookup = [](const std::string& name) -> std::optional<std::string> {
    if (name == "TOOLS") return "/opt/zhlt";
    if (name == "EMPTY") return "";
    return std::nullopt;
  };
  struct Case {
    const char* line;
    const char* expanded;
  } const kCases[] = {
      {"%TOOLS%/hlcsg x", "/opt/zhlt/hlcsg x"},
      {"a%EMPTY%b", "ab"},
      {"100%% done", "100% done"},
      {"50% of %TOOLS%", "50% of /opt/zhlt"},
      {"%UNSET% stays", "%UNSET% stays"},
      {"maps%1%TOOLS%", "maps%1/opt/zhlt"},
      {"%%TOOLS%%", "%TOOLS%"},
      {"trailing %", "trailing %"},
      {"%%%", "%%"},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(varnel::ExpandBatchVariables(c.line, lookup), c.expanded) << c.line;
}

TEST(SplitBatchLines, TakesCrLfAndLf) {
  EXPECT_EQ(varnel::SplitBatchLines("a\r\nb\nc"), (Args{"a", "b", "c"}));
  EXPECT_EQ(varnel::SplitBatchLines("a\r\n\r\n"), (Args{"a", ""}));
  EXPECT_EQ(varnel::SplitBatchLines(""), Args{});
  EXPECT_EQ(varnel::SplitBatchLines("a\rb\n"), (Args{"a\rb"}));
}

TEST(StepName, NamesTheStagesByTheirTools) {
  struct Case {
    const char* line;
    const char* name;
  } const kCases[] = {
      {"qcsg.exe x", "CSG"},          {"HLCSG.EXE x", "CSG"},
      {"\"/a b/hlbsp\" x", "BSP"},    {"qbsp2.exe x", "BSP"},
      {"vis.exe x", "VIS"},           {"hlvis x", "VIS"},
      {"qrad.exe x", "RAD"},          {"C:\\zhlt\\hlrad.exe x", "RAD"},
      {"COPY a b", "COPY"},           {"/usr/bin/notify x", "notify"},
      {"ripent.exe x", "ripent.exe"}, {"echo hi", ""},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(varnel::StepName(varnel::ParseBatchLine(c.line)), c.name) << c.line;
}

TEST(PlanBatch, ListsTheProgramAndCopyLines) {
  const auto steps = varnel::PlanBatch(
      "@echo off\r\nqcsg.exe arena > CSGLog.txt\r\n\r\nrem x\r\n%BSP% arena\r\nCOPY a b\r\n",
      [](const std::string& name) -> std::optional<std::string> {
        if (name == "BSP") return "hlbsp";
        return std::nullopt;
      });
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].number, 2);
  EXPECT_EQ(steps[0].text, "qcsg.exe arena > CSGLog.txt");
  EXPECT_EQ(steps[0].name, "CSG");
  EXPECT_EQ(steps[1].number, 5);
  EXPECT_EQ(steps[1].text, "hlbsp arena");
  EXPECT_EQ(steps[1].name, "BSP");
  EXPECT_EQ(steps[2].name, "COPY");
}

}  // namespace
