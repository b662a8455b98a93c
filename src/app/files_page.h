// The "Files" page: the level's paths and the game's command line, the stage
// toggles, COMPILE, the game and the editor, the three options, the version
// panel and the stored settings. Built from its layout table at once, since it
// is the page the window opens on.
#pragma once

#include <QObject>
#include <QRect>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "app/action_guard.h"
#include "app/files_layout.h"
#include "app/level_document.h"

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QLabel;
class QListWidget;
class QMenu;
class QToolButton;
class UpDown;
class VersionPanel;
class StoredSettingsPanel;

class FilesPage : public QObject {
  Q_OBJECT
 public:
  // Builds the page's widgets on `page` and binds them to the document.
  FilesPage(QWidget* page, varnel::LevelDocument& document, const ActionGuard& guard);
  ~FilesPage() override;

  // The button that closes the window.
  QToolButton* closeButton() const { return close_; }
  // The fields and switches that show a value that is no catalogue row.
  QWidget* fieldWidget(varnel::LevelField field) const;
  // The Half-Life field's picker: the found games, then browsing for the
  // program and adding a game folder. Filled anew each time it opens.
  QMenu* gameMenu() const { return game_menu_; }
  // The page made wider by dx and higher by dy than its first size: the path
  // fields and the lists grow, the controls beside and below them move.
  void Fit(int dx, int dy);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Bind(const std::array<QWidget*, kFilesWidgetCount>& built);
  // Names, descriptions, mnemonics and the Tab order.
  void MakeReachable(const std::array<QWidget*, kFilesWidgetCount>& built);
  void ShowEditorHints();
  void BindField(const FormControl& row, QWidget* widget);
  void ShowField(varnel::LevelField field);
  void ShowStageToggle(std::size_t option_index);
  // The game picker on the Half-Life field's browse button.
  void BindGamePicker(QToolButton* browse);
  void FillGameMenu();
  // The first run's one-line offer, in the banner's place while it stands.
  void BuildFirstRunLine(QWidget* banner);
  void ShowFirstRunOffer();

  varnel::LevelDocument& document_;
  const ActionGuard& guard_;
  QLineEdit* map_ = nullptr;
  QLineEdit* tools_folder_ = nullptr;
  std::array<QToolButton*, 4> stage_toggles_{};
  QToolButton* close_ = nullptr;
  // The widget of each field that is no catalogue row, by field.
  std::array<QWidget*, static_cast<std::size_t>(varnel::LevelField::CompileOnSave) + 1> fields_{};
  QMenu* game_menu_ = nullptr;
  QWidget* open_level_ = nullptr;
  QWidget* version_list_ = nullptr;
  QWidget* banner_ = nullptr;
  QWidget* offer_line_ = nullptr;
  QToolButton* offer_take_ = nullptr;
  // The controls that follow the page's size, with their first places.
  std::vector<std::pair<QWidget*, QRect>> anchored_;
  std::unique_ptr<VersionPanel> versions_;
  std::unique_ptr<StoredSettingsPanel> stored_;
};
