// The settings file format on its own: what a write does to the lines around it,
// what a read finds, and the integer forms.
#include <gtest/gtest.h>

#include "settings/ini_file.h"

namespace {

using varnel::IniFile;
using varnel::ParseIniInteger;

// Text goes in and text comes out, with no file on disk: IniFile is built from a string, edited or
// read through its methods, and Text gives back the whole result. The write test replays rows of
// this type in order on one IniFile and compares every byte, so a stray change to a neighbouring
// line fails as much as a wrong value. The read tests share the lookup rules, and the integer test
// goes on to ReadBool and ReadInteger, which fall back on the caller's default.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};

TEST(IniFile, WritesChangeOnlyTheirOwnLines) {
  // In a replacement all that follows the "=" goes, its leading blank included, while the text
  // before it stays: "MAP = old" becomes "MAP =new". A replaced line keeps its own line end, but
  // an added line ends in CR LF, and a last line without an end gets one first so that the two
  // don't run together.
  struct Case {
    const char* what;
    const char* before;
    std::vector<Write> writes;
    const char* after;
  } const kCases[] = {
      {"missing file: sections in the order written",
       "",
       {{"files", "map", "a"}, {"buttons", "run", "1"}, {"files", "bsp", "b"}},
       "[files]\r\nmap=a\r\nbsp=b\r\n[buttons]\r\nrun=1\r\n"},
      {"replaced where it stands, key spelling and line ends kept",
       "; mine\n[Files]\nMAP = old\n\n[tools]\r\nqcsgName=x.exe\r",
       {{"files", "map", "new"}},
       "; mine\n[Files]\nMAP =new\n\n[tools]\r\nqcsgName=x.exe\r"},
      {"added after the section's last line, before the blank lines",
       "[files]\r\nmap=a\r\n; note\r\n\r\n[other]\r\nk=v\r\n",
       {{"files", "bsp", "b"}},
       "[files]\r\nmap=a\r\n; note\r\nbsp=b\r\n\r\n[other]\r\nk=v\r\n"},
      {"a new section after a last line without line end",
       "[other]\r\nk=v",
       {{"files", "map", "a"}},
       "[other]\r\nk=v\r\n[files]\r\nmap=a\r\n"},
      {"a key in the section's last line without line end",
       "[files]\r\nmap=a",
       {{"files", "bsp", "b"}},
       "[files]\r\nmap=a\r\nbsp=b\r\n"},
      {"values kept whole: blanks, '=', empty",
       "",
       {{"files", "cline", " -dev +sv_cheats=1 "}, {"files", "halflife", ""}},
       "[files]\r\ncline= -dev +sv_cheats=1 \r\nhalflife=\r\n"},
      {"a commented-out key is no key",
       "[files]\r\n;map=old\r\n",
       {{"files", "map", "a"}},
       "[files]\r\n;map=old\r\nmap=a\r\n"},
      {"a duplicate key: the first is replaced",
       "[files]\r\nmap=1\r\nmap=2\r\n",
       {{"files", "map", "3"}},
       "[files]\r\nmap=3\r\nmap=2\r\n"},
      {"a key before any section belongs to none",
       "map=x\r\n",
       {{"files", "map", "a"}},
       "map=x\r\n[files]\r\nmap=a\r\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    IniFile ini(c.before);
    for (const Write& w : c.writes) ini.WriteString(w.section, w.key, w.value);
    EXPECT_EQ(ini.Text(), c.after);
  }
}

TEST(IniFile, ReadsFindNamesInAnyCaseAndKeepValuesAsTheyStand) {
  // The byte order mark must not hide the first section header, and CR LF, LF and a lone CR each
  // end a line within the same text.
  const IniFile ini(
      "\xEF\xBB\xBF[ Files ]\r\n"
      "Map=C:\\maps\\castle.map\n"
      "  cline  = -dev =x  \r"
      "empty=\r\n"
      "[tools]\r\n"
      "qcsgName=hlcsg.exe");
  EXPECT_EQ(ini.Value("files", "map"), "C:\\maps\\castle.map");
  // Blanks around the key are dropped, but the value starts right after the first "=" and runs to
  // the line end, so its blanks and the second "=" belong to it.
  EXPECT_EQ(ini.Value("FILES", "CLINE"), " -dev =x  ");
  // A key with nothing after its "=" is present and gives an empty string; nullopt is kept for a
  // key or section that isn't there.
  EXPECT_EQ(ini.Value("files", "empty"), "");
  EXPECT_EQ(ini.Value("tools", "qcsgName"), "hlcsg.exe");
  EXPECT_EQ(ini.Value("files", "qcsgName"), std::nullopt);
  EXPECT_EQ(ini.Value("ztools", "qcsgName"), std::nullopt);
  EXPECT_EQ(ini.ReadString("files", "bsp", "fallback"), "fallback");
}

TEST(IniFile, IntegerForms) {
  // Decimal text must fit a signed int, so 2147483648 gives nothing, while hex may fill all 32
  // bits and wraps: 0xFFFFFFFF is -1. Blanks may surround the number but not follow its sign, and
  // anything left over after the digits refuses the whole text.
  struct Case {
    const char* text;
    std::optional<int> value;
  } const kCases[] = {
      {"0", 0},
      {"1", 1},
      {"2", 2},
      {"-7", -7},
      {"+7", 7},
      {" 12\t", 12},
      {"0x1", 1},
      {"0X1f", 31},
      {"0xFFFFFFFF", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", {}},
      {"0x100000000", {}},
      {"", {}},
      {"yes", {}},
      {"1.5", {}},
      {"0x", {}},
      {"12abc", {}},
      {"0xg", {}},
      {"- 1", {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseIniInteger(c.text), c.value);
  }
  // Booleans read through the same forms; anything else is the default.
  const IniFile ini("[b]\r\ntwo=2\r\nhex=0x1\r\nzero=0\r\nword=on\r\nempty=\r\n");
  EXPECT_TRUE(ini.ReadBool("b", "two", false));
  EXPECT_TRUE(ini.ReadBool("b", "hex", false));
  EXPECT_FALSE(ini.ReadBool("b", "zero", true));
  // The same word is read with both defaults, which shows that the answer comes from the default
  // and not from a fixed value for unreadable text.
  EXPECT_TRUE(ini.ReadBool("b", "word", true));
  EXPECT_FALSE(ini.ReadBool("b", "word", false));
  EXPECT_TRUE(ini.ReadBool("b", "empty", true));
  EXPECT_EQ(ini.ReadInteger("b", "missing", 5), 5);
  IniFile out;
  out.WriteBool("b", "on", true);
  out.WriteBool("b", "off", false);
  out.WriteInteger("b", "n", -12);
  EXPECT_EQ(out.Text(), "[b]\r\non=1\r\noff=0\r\nn=-12\r\n");
}

}  // namespace
