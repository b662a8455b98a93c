// The settings file, the WAD list and stored settings under faults: a full disk, a
// save ended by a kill, a pipe or device in a file's place, another user's file.
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "app/fake_env.h"
#include "platform/platform.h"
#include "settings_env.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

using varnel::LevelField;
using varnel::testing::LimitFileSize;
using varnel::testing::Row;
using varnel::testing::RunInChild;
using varnel::testing::SettingsEnv;
using varnel::testing::TempDir;
using Names = std::vector<std::string>;

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const platform::FileError& e) {
    return e.what();
  }
  return "no error";
}

TEST(SettingsFaults, AFullDiskLeavesTheSettingsFileAndTheWadListWhole) {
  constexpr std::size_t kDiskRoom = 100000;
  struct Case {
    const char* what;
    std::size_t map_length;  // the MAP field's length
    std::size_t wads;        // items in the WAD list
    const char* failing;     // the file the error names, after the program folder
    bool settings_saved;
  } const kCases[] = {
      {"the settings file does not fit", 300000, 2, "varnel.ini", false},
      {"the WAD list does not fit", 10, 20000, "/VARNEL_WADS.cgf", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string old_settings = "[mine]\r\nk=v\r\n[files]\r\nmap=old.map\r\n";
    dir.Write("varnel.ini", old_settings);
    dir.Write("VARNEL_WADS.cgf", "old.wad\r\n");
    SettingsEnv env(dir);
    env.doc.SetText(LevelField::Map, std::string(c.map_length, 'm'));
    env.doc.SetWads(Names(c.wads, "some textures of the castle.wad"));

    const auto error = RunInChild([&] {
      LimitFileSize(kDiskRoom);
      return ErrorOf([&] { env.doc.SaveSettings(env.doc.settings_path()); });
    });
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, "Unable to write to " + dir.path() + c.failing);
    // Each file is old or new, whole; nothing else is left in the folder.
    const std::string settings = dir.Read("varnel.ini");
    if (c.settings_saved) {
      EXPECT_EQ(
          settings.rfind("[mine]\r\nk=v\r\n[files]\r\nmap=" + std::string(c.map_length, 'm'), 0),
          0u);
      EXPECT_EQ(settings.substr(settings.size() - 10), "RADLog=0\r\n");
    } else {
      EXPECT_EQ(settings, old_settings);
    }
    EXPECT_EQ(dir.Read("VARNEL_WADS.cgf"), "old.wad\r\n");
    EXPECT_EQ(platform::ListFiles(dir.path(), "*"), (Names{"varnel.ini", "VARNEL_WADS.cgf"}));
  }
}

TEST(SettingsFaults, ASaveKilledAtAnyMomentLeavesTheSettingsFileWhole) {
  TempDir dir;
  // The two contents the saving process alternates between: a short MAP field and
  // one of 2 MB, so a kill often lands inside a write.
  SettingsEnv env(dir);
  const std::string short_map = "C:\\maps\\castle.map";
  const std::string long_map(2 << 20, 'x');
  const auto content = [&](const std::string& field) {
    TempDir other;
    SettingsEnv saver(other);
    saver.doc.SetText(LevelField::Map, field);
    saver.doc.SaveSettings(saver.doc.settings_path());
    return other.Read("varnel.ini");
  };
  const std::string short_file = content(short_map);
  const std::string long_file = content(long_map);
  env.doc.SetText(LevelField::Map, short_map);
  env.doc.SaveSettings(env.doc.settings_path());

  int cut_saves = 0;  // kills that left a temporary file: the save was under way
  for (int round = 0; round < 60; ++round) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      for (bool big = true;; big = !big) {
        env.doc.SetText(LevelField::Map, big ? long_map : short_map);
        env.doc.SaveSettings(env.doc.settings_path());
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(2000 + round * 997 % 30000));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    const std::string text = dir.Read("varnel.ini");
    ASSERT_TRUE(text == short_file || text == long_file)
        << "round " << round << ": a file of " << text.size() << " bytes";
    cut_saves += platform::ListFiles(dir.path(), "*").size() > 2 ? 1 : 0;
  }
  // The next save clears what the killed saves left behind.
  env.doc.SaveSettings(env.doc.settings_path());
  EXPECT_EQ(platform::ListFiles(dir.path(), "*"), (Names{"varnel.ini", "VARNEL_WADS.cgf"}));
  RecordProperty("saves_cut_by_the_kill", cut_saves);
}

TEST(SettingsFaults, APipeOrDeviceInAFilesPlaceIsNeverReadNorReplaced) {
  struct Case {
    const char* what;
    const char* pipe;  // the file of the program folder made a named pipe
    std::function<std::string(SettingsEnv&, const TempDir&)> action;
    std::string expected;  // "<prefix>" stands for the program folder
  };
  const Case kCases[] = {
      {"the settings file: read as missing, not replaced", "varnel.ini",
       [](SettingsEnv& env, const TempDir&) {
         env.doc.LoadSettings(env.doc.settings_path());
         return ErrorOf([&] { env.doc.SaveSettings(env.doc.settings_path()); });
       },
       "Unable to write to <prefix>varnel.ini"},
      {"the WAD list: read as missing, not replaced", "VARNEL_WADS.cgf",
       [](SettingsEnv& env, const TempDir&) {
         env.doc.SetWads({"x.wad"});
         env.doc.LoadSettings(env.doc.settings_path());
         const std::string items = std::to_string(env.doc.settings().wads.size());
         return items + " " + ErrorOf([&] { env.doc.SaveSettings(env.doc.settings_path()); });
       },
       "0 Cannot create file <prefix>/VARNEL_WADS.cgf"},
      {"stored settings", "castle.stg",
       [](SettingsEnv& env, const TempDir& dir) {
         env.doc.SetOptionOn(Row("vis.fast"), true);
         env.doc.LoadStoredSettings(dir / "castle.stg");
         return std::to_string(env.doc.settings().Option(Row("vis.fast")).on);
       },
       "1"},
      {"the batch editor", "run.bat",
       [](SettingsEnv& env, const TempDir& dir) {
         env.dialogs.answers.push_back(dir / "run.bat");
         return ErrorOf([&] { env.doc.OpenBatchFile(); });
       },
       "Cannot open file <prefix>run.bat"},
      {"the lights editor", "lights.rad",
       [](SettingsEnv& env, const TempDir& dir) {
         env.dialogs.answers.push_back(dir / "lights.rad");
         return ErrorOf([&] { env.doc.OpenRadFile(); });
       },
       "Cannot open file <prefix>lights.rad"},
      {"a device", nullptr,
       [](SettingsEnv&, const TempDir&) {
         return ErrorOf([] { platform::ReadFileBytes("/dev/zero"); });
       },
       "Cannot open file /dev/zero"},
      {"a device named as the settings file", nullptr,
       [](SettingsEnv&, const TempDir& dir) {
         return varnel::ComputeStartupValues({dir / "varnel", "/dev/zero"}).SettingsPath;
       },
       "<prefix>varnel.ini"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    if (c.pipe) {
      ASSERT_EQ(::mkfifo((dir / c.pipe).c_str(), 0644), 0);
    }
    SettingsEnv env(dir);
    // A reader that waits on the pipe never returns: the child is then killed.
    const auto result = RunInChild([&] { return c.action(env, dir); }, std::chrono::seconds(10));
    ASSERT_TRUE(result) << "hung or crashed";
    std::string expected = c.expected;
    for (auto at = expected.find("<prefix>"); at != std::string::npos;
         at = expected.find("<prefix>"))
      expected.replace(at, 8, dir.path());
    EXPECT_EQ(*result, expected);
    if (c.pipe) {
      struct stat st {};
      ASSERT_EQ(::lstat((dir / c.pipe).c_str(), &st), 0);
      EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
    }
  }
}

TEST(SettingsFaults, AnotherUsersFileIsNotReplaced) {
  if (::geteuid() != 0) GTEST_SKIP() << "making another user's file needs root";
  TempDir dir;
  namespace fs = std::filesystem;
  // A folder everyone may write, holding root's files that only root may write.
  fs::permissions(dir.path(), fs::perms::all);
  const std::string old_settings = "[mine]\r\nk=v\r\n";
  const std::string settings = dir.Write("varnel.ini", old_settings);
  const std::string map = dir.Write("castle.map", "root's map");
  const std::string version = dir.Write("castle001.map", "version");
  for (const auto& file : {settings, map, version})
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
  const auto as_nobody = [](const std::function<std::string()>& action) {
    return RunInChild([&] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("could not become nobody");
      return action();
    });
  };

  SettingsEnv env(dir);
  EXPECT_EQ(
      as_nobody([&] { return ErrorOf([&] { env.doc.SaveSettings(env.doc.settings_path()); }); }),
      "Unable to write to " + settings);
  EXPECT_EQ(as_nobody([&] { return std::to_string(platform::CopyFile(version, map)); }), "0");
  EXPECT_EQ(as_nobody([&] { return ErrorOf([&] { platform::WriteFileBytes(map, "x"); }); }),
            "Cannot create file " + map);

  EXPECT_EQ(dir.Read("varnel.ini"), old_settings);
  EXPECT_EQ(dir.Read("castle.map"), "root's map");
  struct stat st {};
  ASSERT_EQ(::stat(settings.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(platform::ListFiles(dir.path(), "*"),
            (Names{"castle.map", "castle001.map", "varnel.ini"}));
}

TEST(SettingsFaults, AFileInAFolderThatTakesNoNewFilesIsWrittenWhereItStandsOrNotAtAll) {
  if (::geteuid() != 0) GTEST_SKIP() << "the folder and file are handed to another user";
  TempDir dir;
  namespace fs = std::filesystem;
  const std::string old_settings = "[mine]\r\nk=v\r\n" + std::string(5000, ';') + "\r\n";
  const std::string path = dir.Write("locked/varnel.ini", old_settings);
  // The user's own file, in a folder the user may not add files to.
  ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
  fs::permissions(dir / "locked", fs::perms::owner_all | fs::perms::group_read |
                                      fs::perms::group_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
  SettingsEnv env(dir);
  const auto save_as_nobody = [&](std::size_t disk_room) {
    return RunInChild([&] {
      if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0)
        return std::string("could not become nobody");
      if (disk_room > 0) LimitFileSize(disk_room);
      return ErrorOf([&] { env.doc.SaveSettings(path); });
    });
  };
  // A full disk: the file's room cannot be claimed, so its content stays.
  env.doc.SetText(LevelField::Map, std::string(20000, 'm'));
  EXPECT_EQ(save_as_nobody(10000), "Unable to write to " + path);
  EXPECT_EQ(dir.Read("locked/varnel.ini"), old_settings);
  // With room, the file is written where it stands, whole. (The WAD list cannot be
  // made in root's program folder.)
  env.doc.SetText(LevelField::Map, "castle.map");
  EXPECT_EQ(save_as_nobody(0), "Cannot create file " + dir.path() + "/VARNEL_WADS.cgf");
  const std::string text = dir.Read("locked/varnel.ini");
  EXPECT_EQ(text.rfind("[mine]\r\nk=v\r\n;;;", 0), 0u);
  EXPECT_NE(text.find("map=castle.map\r\n"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 10), "RADLog=0\r\n");
  EXPECT_EQ(platform::ListFiles(dir / "locked", "*"), Names{"varnel.ini"});
}

}  // namespace
