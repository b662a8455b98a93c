// The settings file: what a save writes, what a load does with it, the ZHLT
// switch and its tool names, and the errors of a save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/fake_env.h"
#include "app/option_names.h"
#include "core/option_catalogue.h"
#include "platform/platform.h"
#include "settings/settings_keys.h"
#include "settings_env.h"
#include "support/temp_dir.h"

namespace {

using varnel::KeyKind;
using varnel::LevelField;
using varnel::LevelSettings;
using varnel::SettingsKey;
using varnel::SettingsKeys;
using varnel::testing::FakeEnv;
using varnel::testing::Row;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;
using Tools = std::array<std::string, 4>;

const Tools kDefaultTools = {"qcsg.exe", "qbsp2.exe", "vis.exe", "qrad.exe"};

// A key's value in the settings: a switch's state, a text, the minutes.
std::string KeyValue(const LevelSettings& s, const SettingsKey& k) {
  if (k.field == LevelField::VersionMinutes) return std::to_string(s.versions.minutes);
  if (k.field == LevelField::Option) {
    const varnel::OptionValue& value = s.Option(varnel::KeyOption(k));
    return k.kind == KeyKind::Boolean ? std::to_string(value.on) : value.text;
  }
  return k.kind == KeyKind::Boolean ? std::to_string(varnel::FlagField(s, k.field))
                                    : varnel::TextField(s, k.field);
}

// Every value the settings file carries, plus the tool names and the WAD list.
std::vector<std::string> Snapshot(FakeEnv& env) {
  std::vector<std::string> values;
  for (const SettingsKey& k : SettingsKeys())
    values.push_back(std::string(k.section) + "." + std::string(k.key) + "=" +
                     KeyValue(env.doc.settings(), k));
  for (const auto& name : env.doc.settings().tool_names) values.push_back("tool=" + name);
  for (const auto& item : env.doc.settings().wads) values.push_back("wad=" + item);
  return values;
}

const char kFirstRunFile[] =
    "[qcsg]\r\nglview=0\r\nnowadtex=0\r\nonlyents=0\r\nv=0\r\nnoclip=0\r\nskyclip=0\r\n"
    "chart=0\r\nestimate=0\r\nnoestimate=0\r\nverbose=0\r\nlow=0\r\nhigh=0\r\nnolog=0\r\n"
    "wadinclude=0\r\nthreads=\r\ntexdata=\r\n"
    "[qbsp2]\r\nleakonly=0\r\nnotjunc=0\r\nv=0\r\nwatervis=0\r\nchart=0\r\nestimate=0\r\n"
    "noestimate=0\r\nverbose=0\r\nlow=0\r\nhigh=0\r\nnolog=0\r\nthreads=\r\nsubdivide=\r\n"
    "texdata=\r\nmaxnodesize=\r\n"
    "[vis]\r\nfast=0\r\nv=0\r\nchart=0\r\nestimate=0\r\nnoestimate=0\r\nverbose=0\r\nlow=0\r\n"
    "high=0\r\nnolog=0\r\nthreads=\r\ntexdata=\r\n"
    "[qrad]\r\ndump=0\r\nextra=0\r\ninc=0\r\nnotexscale=0\r\nterse=0\r\nv=0\r\nthreads=\r\n"
    "bounce=\r\nchop=\r\ncoring=\r\ngamma=\r\nscale=\r\nsky=\r\nsmooth=\r\nmaxlight=\r\nred=\r\n"
    "green=\r\nblue=\r\nlights=\r\nchart=0\r\nestimate=0\r\nnoestimate=0\r\nverbose=0\r\nlow=0\r\n"
    "high=0\r\nnolog=0\r\ntexdata=\r\nmaxchop=\r\nfade=\r\nfalloff=\r\ndlight=\r\n"
    "[files]\r\nmap=C:\\maps\\castle.map\r\nbsp=C:\\maps\\out\r\ntools=C:\\tools\r\n"
    "halflife=C:\\game\\game.exe\r\ncline=\r\n"
    "[buttons]\r\nrun=1\r\nqrad=1\r\nqcsg=1\r\nqbsp2=1\r\nvis=1\r\ngenbat=1\r\nVCON=1\r\nZHLT=0\r\n"
    "VCAuto=1\r\nVCTimer=5\r\nVCOverwrite=0\r\nPlayWhenDone=0\r\nCompileOnSave=0\r\n"
    "[logging]\r\nCSGLog=0\r\nBSPLog=0\r\nVISLog=0\r\nRADLog=0\r\n";

TEST(SettingsFile, AFirstRunWritesEveryKeyInOrderAndAnEmptyWadList) {
  TempDir dir;
  SettingsEnv env(dir);
  env.doc.LoadSettings(env.doc.settings_path());  // no file: the values stay
  env.doc.SetText(LevelField::Map, "C:\\maps\\castle.map");
  env.doc.SetText(LevelField::BspFolder, "C:\\maps\\out");
  env.doc.SetText(LevelField::ToolsFolder, "C:\\tools");
  env.doc.SetText(LevelField::Game, "C:\\game\\game.exe");
  env.doc.SaveSettings(env.doc.settings_path());

  EXPECT_EQ(dir.Read("varnel.ini"), kFirstRunFile);
  EXPECT_TRUE(platform::FileExists(dir / "VARNEL_WADS.cgf"));
  EXPECT_EQ(dir.Read("VARNEL_WADS.cgf"), "");
  // Nothing else was left in the folder, such as a temporary file.
  EXPECT_EQ(platform::ListFiles(dir.path(), "*"),
            (std::vector<std::string>{"varnel.ini", "VARNEL_WADS.cgf"}));
}

// Each key keeps one value, a catalogue row or another field, and every row but
// the WAD list has its key; the window names each row's widget once.
TEST(SettingsFile, TheKeyTableCoversEveryOptionOnce) {
  std::vector<std::pair<LevelField, std::size_t>> values;  // the field, and the row of an option
  for (const SettingsKey& k : SettingsKeys()) {
    values.emplace_back(
        k.field, k.field == LevelField::Option ? varnel::OptionIndex(varnel::KeyOption(k)) : 0);
  }
  EXPECT_EQ(values.size(), 95u);
  EXPECT_EQ(varnel::StageSettingsKeys().size(), 73u);
  std::sort(values.begin(), values.end());
  EXPECT_EQ(std::adjacent_find(values.begin(), values.end()), values.end());
  std::vector<std::string_view> widgets;
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    widgets.push_back(OptionWidgetName(row).widget);
    EXPECT_FALSE(widgets.back().empty()) << row.setting;
    if (row.kind == varnel::OptionKind::List) continue;
    EXPECT_TRUE(std::binary_search(values.begin(), values.end(),
                                   std::pair(LevelField::Option, varnel::OptionIndex(row))))
        << row.setting;
  }
  std::sort(widgets.begin(), widgets.end());
  EXPECT_EQ(std::adjacent_find(widgets.begin(), widgets.end()), widgets.end());
}

// Each key alone is changed from its default, saved into a fresh folder and
// loaded into a fresh document: every value must come back as it was, so a key
// that carries the wrong value or is lost shows at once.
TEST(SettingsFile, EveryKeyRoundTripsOnItsOwn) {
  for (const SettingsKey& k : SettingsKeys()) {
    const std::string name = std::string(k.section) + "/" + std::string(k.key);
    SCOPED_TRACE(name);
    TempDir dir;
    SettingsEnv saved(dir);
    const LevelSettings& s = saved.doc.settings();
    const std::string text = " a = b " + name + " ";
    if (k.kind == KeyKind::Integer) {
      saved.doc.SetVersionMinutes(17);
    } else if (k.field == LevelField::Option) {
      const varnel::OptionRow& row = varnel::KeyOption(k);
      if (k.kind == KeyKind::Boolean)
        saved.doc.SetOptionOn(row, !s.Option(row).on);
      else
        saved.doc.SetOptionText(row, text);
    } else if (k.kind == KeyKind::Boolean) {
      saved.doc.SetFlag(k.field, !varnel::FlagField(s, k.field));
    } else {
      saved.doc.SetText(k.field, text);
    }
    saved.doc.SetWads({"town.wad", "", "base.wad"});
    saved.doc.SaveSettings(saved.doc.settings_path());

    SettingsEnv loaded(dir);
    loaded.doc.LoadSettings(loaded.doc.settings_path());
    EXPECT_EQ(Snapshot(loaded), Snapshot(saved));
  }
}

TEST(SettingsFile, HandMadeLinesSurviveASaveAndKeysAreReplacedInPlace) {
  TempDir dir;
  const std::string head = "; written by hand\n\n[tools]\nqcsgName=hlcsg.exe\n\n";
  const std::string tail =
      "\r\n[mine]\r\nanything = at all\r\n[ztools]\r\nqcsgName=zcsg.exe\r\nvisName= zvis.exe ";
  dir.Write("varnel.ini", head + "[FILES]\nMap=C:\\old.map\n; keep me\nextra=1\n" + tail);
  SettingsEnv env(dir);
  env.doc.SetText(LevelField::Map, "C:\\new.map");
  env.doc.SaveSettings(env.doc.settings_path());

  const std::string text = dir.Read("varnel.ini");
  EXPECT_EQ(text.rfind(head + "[FILES]\nMap=C:\\new.map\n; keep me\nextra=1\nbsp=\r\n", 0), 0u)
      << text;
  EXPECT_NE(text.find(tail + "\r\n[qcsg]\r\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("map="), std::string::npos);  // not added a second time
  // A second save changes nothing more.
  env.doc.SaveSettings(env.doc.settings_path());
  EXPECT_EQ(dir.Read("varnel.ini"), text);
}

TEST(SettingsFile, BooleanAndIntegerFormsAsLoaded) {
  struct Case {
    const char* glview;  // nullptr: no key
    bool before;
    bool after;
    const char* timer;
    int timer_before;
    int timer_after;
  } const kCases[] = {
      {"2", false, true, "0x0A", 30, 10}, {"0x1", false, true, "99", 30, 60},
      {"0", true, false, "0", 30, 1},     {"-1", false, true, "-4", 30, 1},
      {"on", true, true, "abc", 30, 5},   {"on", false, false, "", 30, 5},
      {"", true, true, nullptr, 30, 5},   {nullptr, true, true, " 7 ", 30, 7},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::string(c.glview ? c.glview : "(none)") + " / " +
                 (c.timer ? c.timer : "(none)"));
    TempDir dir;
    std::string file = "[qcsg]\r\n";
    if (c.glview) file += std::string("glview=") + c.glview + "\r\n";
    file += "[buttons]\r\n";
    if (c.timer) file += std::string("VCTimer=") + c.timer + "\r\n";
    dir.Write("varnel.ini", file);
    SettingsEnv env(dir);
    env.doc.SetOptionOn(Row("qcsg.glview"), c.before);
    env.doc.SetVersionMinutes(c.timer_before);
    env.doc.LoadSettings(env.doc.settings_path());
    EXPECT_EQ(env.doc.settings().Option(Row("qcsg.glview")).on, c.after);
    EXPECT_EQ(env.doc.settings().versions.minutes, c.timer_after);
  }
}

// The tool names follow the ZHLT switch: ztools while it is on, tools while it
// is off, each key replacing only its own entry.
TEST(SettingsFile, TheZhltSwitchChoosesTheToolSection) {
  const std::string kTools =
      "[tools]\r\nqcsgName=csg.exe\r\nqbsp2Name=bsp.exe\r\n"
      "visName=vis2.exe\r\nqradName=rad.exe\r\n";
  const std::string kZtools =
      "[ztools]\r\nqcsgName=hlcsg.exe\r\nqbsp2Name=hlbsp.exe\r\n"
      "visName=hlvis.exe\r\nqradName=hlrad.exe\r\n";
  const Tools kToolNames = {"csg.exe", "bsp.exe", "vis2.exe", "rad.exe"};
  const Tools kZtoolNames = {"hlcsg.exe", "hlbsp.exe", "hlvis.exe", "hlrad.exe"};
  struct Case {
    const char* what;
    std::string sections;
    Tools loaded, on, off;
  } const kCases[] = {
      {"both sections", kTools + kZtools, kToolNames, kZtoolNames, kToolNames},
      {"no tools section: the ztools names stay", kZtools, kDefaultTools, kZtoolNames, kZtoolNames},
      {"no ztools section", kTools, kToolNames, kToolNames, kToolNames},
      {"neither", "", kDefaultTools, kDefaultTools, kDefaultTools},
      {"sections naming some keys",
       "[tools]\r\nvisName=v.exe\r\n[ztools]\r\nqradName=r.exe\r\n",
       {"qcsg.exe", "qbsp2.exe", "v.exe", "qrad.exe"},
       {"qcsg.exe", "qbsp2.exe", "v.exe", "r.exe"},
       {"qcsg.exe", "qbsp2.exe", "v.exe", "r.exe"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    dir.Write("varnel.ini", c.sections);
    SettingsEnv env(dir);
    env.doc.SetWads({"a.wad"});
    env.doc.LoadSettings(env.doc.settings_path());
    EXPECT_EQ(env.doc.settings().tool_names, c.loaded);
    env.doc.SetWads({"a.wad", "b.wad"});

    env.doc.SwitchZhlt(true);
    EXPECT_TRUE(env.doc.settings().zhlt);
    EXPECT_EQ(env.doc.settings().tool_names, c.on);
    EXPECT_NE(dir.Read("varnel.ini").find("ZHLT=1\r\n"), std::string::npos);
    EXPECT_EQ(env.doc.settings().wads, (std::vector<std::string>{"a.wad", "b.wad"}));

    env.doc.SwitchZhlt(false);
    EXPECT_FALSE(env.doc.settings().zhlt);
    EXPECT_EQ(env.doc.settings().tool_names, c.off);
    EXPECT_EQ(dir.Read("varnel.ini").rfind(c.sections, 0), 0u);  // the sections survive
  }
}

TEST(SettingsFile, AZhltFileAtStartUpChecksTheBoxAndSavesOnce) {
  struct Case {
    const char* what;
    std::string ztools;
    Tools tools;
  } const kCases[] = {
      {"with ztools",
       "[ztools]\r\nqcsgName=hlcsg.exe\r\nqradName=hlrad.exe\r\n",
       {"hlcsg.exe", "qbsp2.exe", "vis.exe", "hlrad.exe"}},
      {"without ztools", "", kDefaultTools},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string file = "[buttons]\r\nZHLT=1\r\n[files]\r\nmap=C:\\m.map\r\n" + c.ztools;
    dir.Write("varnel.ini", file);
    FakeEnv env;
    env.doc.Start({dir / "varnel"});

    EXPECT_TRUE(env.doc.settings().zhlt);
    EXPECT_EQ(env.doc.settings().tool_names, c.tools);
    EXPECT_EQ(env.doc.settings().map, "C:\\m.map");
    // The click inside the load saved the settings file and the WAD list.
    const std::string saved = dir.Read("varnel.ini");
    EXPECT_NE(saved.find("[logging]\r\nCSGLog=0\r\n"), std::string::npos);
    EXPECT_NE(saved.find(c.ztools), std::string::npos);
    EXPECT_TRUE(platform::FileExists(dir / "VARNEL_WADS.cgf"));
  }
}

TEST(SettingsFile, TheTimerIntervalFollowsTheLoadedMinutes) {
  TempDir dir;
  SettingsEnv env(dir);
  env.doc.LoadSettings(dir / "varnel.ini");  // no file: the default 5 minutes
  EXPECT_EQ(env.timer.interval, 5 * 60000);
  dir.Write("varnel.ini", "[buttons]\r\nVCTimer=12\r\n");
  env.doc.LoadSettings(dir / "varnel.ini");
  EXPECT_EQ(env.timer.interval, 12 * 60000);
}

TEST(SettingsFile, ALoadRestartsTheVersionTimerOnlyWhenTheMinutesChanged) {
  TempDir dir;
  dir.Write("varnel.ini", "[buttons]\r\nVCON=1\r\nVCAuto=1\r\nVCTimer=7\r\n");
  SettingsEnv env(dir);
  env.doc.LoadSettings(env.doc.settings_path());
  ASSERT_TRUE(env.timer.enabled);
  const int starts = env.timer.starts;
  // A click on "ZHLT Support ON" saves and loads the same minutes: the count runs on.
  env.doc.SwitchZhlt(true);
  env.doc.LoadSettings(env.doc.settings_path());
  EXPECT_EQ(env.timer.starts, starts);
  EXPECT_EQ(env.timer.interval, 7 * 60000);
  // Other minutes start the count anew with their interval.
  dir.Write("varnel.ini", "[buttons]\r\nVCTimer=9\r\n");
  env.doc.LoadSettings(env.doc.settings_path());
  EXPECT_EQ(env.timer.starts, starts + 1);
  EXPECT_EQ(env.timer.interval, 9 * 60000);
  EXPECT_TRUE(env.timer.enabled);
}

TEST(SettingsFile, ALineBreakInAFieldCannotStartNewKeys) {
  TempDir dir;
  SettingsEnv env(dir);
  env.doc.SetText(LevelField::Map, "C:\\x.map\r\n[buttons]\r\nZHLT=1");
  env.doc.SaveSettings(dir / "varnel.ini");
  const std::string text = dir.Read("varnel.ini");
  EXPECT_NE(text.find("map=C:\\x.map\r\nbsp="), std::string::npos);
  EXPECT_EQ(text.find("ZHLT=1"), std::string::npos);
}

TEST(SettingsFile, AZeroNeverUnchecksTheZhltBox) {
  TempDir dir;
  dir.Write("varnel.ini",
            "[buttons]\r\nZHLT=0\r\n[tools]\r\nqcsgName=csg.exe\r\n"
            "[ztools]\r\nqcsgName=hlcsg.exe\r\n");
  SettingsEnv env(dir);
  env.doc.SetFlag(LevelField::Zhlt, true);
  env.doc.LoadSettings(env.doc.settings_path());
  EXPECT_TRUE(env.doc.settings().zhlt);
  EXPECT_EQ(env.doc.settings().tool_names[0], "csg.exe");       // the file's flag chose the section
  EXPECT_FALSE(platform::FileExists(dir / "VARNEL_WADS.cgf"));  // no save ran
}

TEST(SettingsFile, ASaveThatCannotBeDoneLeavesTheOldFileAndRaises) {
  TempDir dir;
  // A folder that does not exist.
  {
    SettingsEnv env(dir);
    const std::string path = dir / "missing/varnel.ini";
    try {
      env.doc.SaveSettings(path);
      FAIL() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_FALSE(platform::FileExists(dir / "VARNEL_WADS.cgf"));
  }
  // A read-only file: left as it was, also where the folder would allow a replace.
  {
    const std::string path = dir.Write("varnel.ini", "[mine]\r\nk=v\r\n");
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::group_read);
    SettingsEnv env(dir);
    try {
      env.doc.SaveSettings(path);
      FAIL() << "no error";
    } catch (const platform::FileError& e) {
      EXPECT_EQ(std::string(e.what()), "Unable to write to " + path);
    }
    EXPECT_EQ(dir.Read("varnel.ini"), "[mine]\r\nk=v\r\n");
    EXPECT_EQ(platform::ListFiles(dir.path(), "*"), std::vector<std::string>{"varnel.ini"});
  }
}

}  // namespace
