// The level document's part that knows the game's installs: the game picker's
// list and choice, the game folders the user adds, and the first run's offers.
#include <filesystem>
#include <system_error>

#include "app/level_document.h"
#include "compile/tool_finder.h"
#include "platform/level_editors.h"
#include "platform/platform.h"
#include "platform/steam_folders.h"
#include "settings/settings_file.h"

namespace varnel {

namespace {
// Where a first run looks for the compile tools: the level's folder, the
// program's, the level editors' folders, and the tools folders beside them.
std::vector<std::string> ToolsFolderCandidates(const LevelSettings& settings,
                                               const std::vector<std::string>& editors) {
  std::vector<std::string> folders;
  const auto add_with_tools = [&folders](const std::string& folder) {
    if (folder.empty()) return;
    folders.push_back(folder);
    folders.push_back(platform::IncludeTrailingDelimiter(folder) + "tools");
  };
  if (!settings.map.empty()) add_with_tools(platform::ExtractFilePath(settings.map));
  add_with_tools(platform::ExtractFilePath(platform::ProgramFile()));
  for (const std::string& editor : editors) add_with_tools(platform::ExtractFilePath(editor));
  for (std::string& folder : folders) {
    while (folder.size() > 1 && platform::IsPathDelimiter(folder.back()) &&
           !(folder.size() == 3 && folder[1] == ':'))
      folder.pop_back();
  }
  return folders;
}
}  // namespace

games::GamePlaces LevelDocument::GamePlaces() const {
  if (game_places_) return *game_places_;
  return {platform::SteamFolders(), LoadGameFolders(settings_path_)};
}

const games::FoundGames& LevelDocument::FindGames() {
  found_games_ = games::FindGames(GamePlaces());
  return found_games_;
}

void LevelDocument::UseGame(const games::FoundGame& game) {
  if (!platform::DirectoryExists(game.maps)) {
    const Prompts::Answer answer =
        prompts_.Ask("The maps folder of " + game.Label() + " does not exist:\n" + game.maps +
                         "\n\nThe compiled level is copied into it. Create the folder?",
                     "Create", "Not now");
    if (answer == Prompts::Answer::kCancel) return;
    std::error_code error;
    if (answer == Prompts::Answer::kYes) std::filesystem::create_directories(game.maps, error);
    if (answer == Prompts::Answer::kYes && !platform::DirectoryExists(game.maps))
      prompts_.ShowMessage(kFolderNotMade + game.maps);
  }
  SetText(LevelField::Game, game.program);
  SetText(LevelField::BspFolder, game.maps);
  SetText(LevelField::CommandLine, games::CommandLineForMod(settings_.command_line, game.mod));
}

void LevelDocument::AddGameFolder() {
  const std::optional<std::string> folder = dialogs_.PickFolder("");
  if (!folder) return;
  if (game_places_)
    game_places_->folders.push_back(*folder);
  else
    varnel::AddGameFolder(settings_path_, *folder);
  const std::size_t before = found_games_.games.size();
  FindGames();
  if (found_games_.games.size() == before)
    prompts_.ShowMessage("No Half-Life game was found in " + *folder +
                         ": a game folder holds the game's program (hl.exe, hl_linux) and a "
                         "folder with liblist.gam for each mod.");
}

// The first found game is offered whenever the game field is empty at a start
// (once a start: "Not now" holds until the next); with a new settings file a
// folder of known tools for the empty Tools dir field follows.
void LevelDocument::MakeFirstRunOffer() {
  offer_.reset();
  if (!game_offered_ && settings_.game.empty()) {
    game_offered_ = true;
    const games::FoundGames& found = FindGames();
    if (!found.games.empty()) {
      const games::FoundGame& game = found.games.front();
      offer_ = FirstRunOffer{game.Label() + " found in " + game.game_folder + " — use it", game, "",
                             game.game_folder};
    }
  }
  if (!offer_ && first_run_ && settings_.tools_folder.empty()) {
    const std::string tools = FolderWithKnownTools(ToolsFolderCandidates(
        settings_, editor_programs_ ? *editor_programs_ : platform::LevelEditorPrograms()));
    if (!tools.empty())
      offer_ = FirstRunOffer{"Compile tools found in " + tools + " — use them", std::nullopt, tools,
                             tools};
  }
  emit firstRunOfferChanged();
}

void LevelDocument::TakeFirstRunOffer() {
  if (!offer_) return;
  const FirstRunOffer taken = *offer_;
  if (taken.game)
    UseGame(*taken.game);
  else
    SetText(LevelField::ToolsFolder, taken.tools_folder);
  MakeFirstRunOffer();
}

void LevelDocument::DismissFirstRunOffer() {
  if (!offer_) return;
  // The tools are offered after the game, whatever became of that.
  const bool was_game = offer_->game.has_value();
  offer_.reset();
  if (was_game) {
    MakeFirstRunOffer();
  } else {
    first_run_ = false;
    emit firstRunOfferChanged();
  }
}

}  // namespace varnel
