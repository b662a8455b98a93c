#include "core/level_settings.h"

#include <stdexcept>

#include "platform/platform.h"

namespace varnel {

LevelSettings::LevelSettings() : options(OptionCatalogue().size()) {
  for (Stage stage : kStages) {
    Option(StageToggle(stage)).on = true;
    tool_names[static_cast<std::size_t>(stage)] = DefaultToolName(stage);
  }
}

namespace {
template <class Settings>
auto& Text(Settings& s, LevelField field) {
  switch (field) {
    case LevelField::Map:
      return s.map;
    case LevelField::BspFolder:
      return s.bsp_folder;
    case LevelField::ToolsFolder:
      return s.tools_folder;
    case LevelField::Game:
      return s.game;
    case LevelField::CommandLine:
      return s.command_line;
    default:
      throw std::logic_error("not a text of the level's settings");
  }
}

template <class Settings>
auto& Flag(Settings& s, LevelField field) {
  switch (field) {
    case LevelField::GenerateBatch:
      return s.generate_batch;
    case LevelField::VersionControl:
      return s.version_control;
    case LevelField::Zhlt:
      return s.zhlt;
    case LevelField::AutomaticVersions:
      return s.versions.automatic;
    case LevelField::OverwriteVersion:
      return s.versions.overwrite;
    case LevelField::Run:
      return s.run;
    case LevelField::PlayWhenDone:
      return s.play_when_done;
    case LevelField::CompileOnSave:
      return s.compile_on_save;
    default:
      throw std::logic_error("not a switch of the level's settings");
  }
}
}  // namespace

std::string& TextField(LevelSettings& settings, LevelField field) {
  return Text(settings, field);
}
const std::string& TextField(const LevelSettings& settings, LevelField field) {
  return Text(settings, field);
}
bool& FlagField(LevelSettings& settings, LevelField field) {
  return Flag(settings, field);
}
bool FlagField(const LevelSettings& settings, LevelField field) {
  return Flag(settings, field);
}

std::string LevelName(const std::string& map) {
  const std::string name = platform::ExtractFileName(map);
  return name.size() > 4 ? name.substr(0, name.size() - 4) : std::string();
}

std::string LevelFile(const std::string& map, const std::string& ext) {
  return platform::ExtractFilePath(map) + LevelName(map) + ext;
}

}  // namespace varnel
