// varnel-cli's JSON read as a strict reader reads it, with a Latin-1 byte in
// the names and paths it comes from: a compiled level's class, texture, WAD
// and folder, a game's name and folders, a level's settings file, folder, WAD
// and the texture a tool names.
#include <gtest/gtest.h>

#include <functional>

#include "cli_fixture.h"
#include "support/fake_steam.h"
#include "support/json_value.h"
#include "support/stand_in_tools.h"
#include "support/test_data.h"

namespace {

using varnel::testing::CliRun;
using varnel::testing::JsonValue;
using varnel::testing::Latin1Bytes;
using varnel::testing::ParseJson;

// "é" as Latin-1 writes it, and as UTF-8.
constexpr char kLatin1[] = "\xe9";
constexpr char kUtf8[] = "\xc3\xa9";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + 1))
    text.replace(at, from.size(), to);
  return text;
}

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class CliJsonTest : public varnel::testing::CliTest {};

TEST_F(CliJsonTest, NamesAndPathsThatAreNotUtf8GiveStrictJson) {
  const std::string e = kLatin1;
  struct Case {
    const char* what;
    std::function<std::vector<std::string>()> prepare;  // the command line
    bool on_err;                                        // the JSON is on standard error
    std::function<void(const JsonValue&)> check;
  } const kCases[] = {
      {"report: a class, a texture, a WAD and the tools folder",
       [&] {
         std::string bsp = varnel::testing::TestData("rooms3.bsp");
         bsp = Replaced(bsp, "\"light\"", "\"l" + e + "ght\"");
         bsp = Replaced(bsp, "varnel_grey", "varnel_gr" + e + "y");
         bsp = Replaced(bsp, "varnel.wad", "varn" + e + "l.wad");
         dir.Write("tools" + e + "/varn" + e + "l.wad", varnel::testing::TestData("varnel.wad"));
         return std::vector<std::string>{"report", "--json",
                                         "--set=files.tools=" + dir.path() + "tools" + e,
                                         dir.Write("maps" + e + "/rooms3.bsp", bsp)};
       },
       false,
       [&](const JsonValue& report) {
         EXPECT_TRUE(report["classes"].Has("l" + std::string(kUtf8) + "ght"));
         EXPECT_EQ(report["textures_missing"][0].text, "varnel_gr" + std::string(kUtf8) + "y");
         const JsonValue& wad = report["wads"][0];
         EXPECT_EQ(wad["entry"].text, "varn" + std::string(kUtf8) + "l.wad");
         EXPECT_EQ(Latin1Bytes(wad["entry_bytes"].text), "varn" + e + "l.wad");
         EXPECT_EQ(Latin1Bytes(wad["place_bytes"].text),
                   dir.path() + "tools" + e + "/varn" + e + "l.wad");
       }},
      {"games: a game's name, its mod folder and the Steam library",
       [&] {
         varnel::testing::WriteHalfLife(
             dir, "Steam" + e,
             {{"valve", "game \"Half-Life\""}, {"m" + e + "d", "game \"Caf" + e + "\""}});
         steam_folders = std::vector<std::string>{dir / ("Steam" + e)};
         return std::vector<std::string>{"games", "--json"};
       },
       false,
       [&](const JsonValue& games) {
         ASSERT_EQ(games.items.size(), 2u);
         const JsonValue& mod = games[0]["mod"].text == "valve" ? games[1] : games[0];
         EXPECT_EQ(mod["name"].text, "Caf" + std::string(kUtf8));
         EXPECT_EQ(mod["mod"].text, "m" + std::string(kUtf8) + "d");
         const std::string folder = dir / ("Steam" + e + "/steamapps/common/Half-Life");
         EXPECT_EQ(Latin1Bytes(mod["folder_bytes"].text), folder);
         EXPECT_EQ(Latin1Bytes(mod["maps_bytes"].text), folder + "/m" + e + "d/maps");
       }},
      {"compile: the settings file, the level's folder, its WAD and a texture the tool names",
       [&] {
         const std::string tools = dir / "tools dir";
         std::filesystem::create_directories(tools);
         varnel::testing::WriteStandInTools(tools);
         dir.Write("tools dir/qcsg.exe",
                   "#!/bin/sh\necho 'Warning: ::FindTexture() texture GR\xc9Y not found!'\n");
         ::chmod((tools + "/qcsg.exe").c_str(), 0755);
         const std::string map =
             dir.Write("my maps" + e + "/arena.map",
                       "{\n\"classname\" \"worldspawn\"\n\"wad\" \"half" + e + ".wad\"\n}\n");
         std::filesystem::create_directories(dir / "game maps");
         return std::vector<std::string>{
             "compile", "--json",
             dir.Write("caf" + e + ".ini", "[files]\r\nmap=" + map +
                                               "\r\nbsp=" + (dir / "game maps") +
                                               "\r\ntools=" + tools + "\r\n")};
       },
       true,
       [&](const JsonValue& run) {
         ASSERT_EQ(run["levels"].items.size(), 1u);
         const JsonValue& level = run["levels"][0];
         EXPECT_EQ(level["result"].text, "done");
         EXPECT_EQ(Latin1Bytes(level["settings_bytes"].text), dir / ("caf" + e + ".ini"));
         ASSERT_EQ(level["problems"].items.size(), 1u);
         const JsonValue& problem = level["problems"][0];
         EXPECT_EQ(problem["place"]["texture"].text, "GR\xc3\x89Y");
         EXPECT_TRUE(Has(problem["wads_searched"][0].text, "half" + std::string(kUtf8) + ".wad"))
             << problem["wads_searched"][0].text;
         ASSERT_EQ(level["warnings"].items.size(), 1u);
         EXPECT_TRUE(Has(level["warnings"][0].text, "CSG will not find the WAD half" +
                                                        std::string(kUtf8) + ".wad, looked for"))
             << level["warnings"][0].text;
       }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const CliRun run = Run(c.prepare());
    EXPECT_EQ(run.exit, 0) << run.err << run.out;
    const std::string& json = c.on_err ? run.err : run.out;
    try {
      c.check(ParseJson(json));
    } catch (const std::exception& error) {
      ADD_FAILURE() << error.what() << '\n' << json;
    }
  }
}

}  // namespace
