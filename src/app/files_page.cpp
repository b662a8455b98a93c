#include "app/files_page.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QRect>
#include <QSignalBlocker>
#include <QToolButton>
#include <QToolTip>
#include <algorithm>
#include <utility>
#include <vector>

#include "app/keyboard_access.h"
#include "app/qt_text.h"
#include "app/stored_settings_panel.h"
#include "app/updown.h"
#include "app/version_panel.h"
#include "app/widget_style.h"

namespace {

using varnel::LevelField;
using I = FilesWidget;

// The banner at the foot of the page, drawn in the window's own faces: a face
// of its own would cost a font search and glyphs of their own at every start.
// It is drawn when first painted, so its text costs the window's start nothing.
class Banner : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    QLinearGradient gradient(0, 0, width(), 0);
    gradient.setColorAt(0, QColor(0, 0, 96));
    gradient.setColorAt(1, QColor(90, 120, 200));
    painter.fillRect(rect(), gradient);
    QFont title = font();
    title.setBold(true);
    title.setPointSize(12);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     QStringLiteral("VARNEL"));
    painter.setFont(font());
    painter.drawText(rect().adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight,
                     QStringLiteral("Half-Life level compiler"));
  }
};

std::size_t Index(FilesWidget id) {
  return static_cast<std::size_t>(id);
}

// One widget of the table, on its parent.
QWidget* BuildControl(const FormControl& c, QWidget* parent, QLineEdit* minutes_edit) {
  const QString caption = QString::fromLatin1(c.caption);
  switch (c.kind) {
    case WidgetKind::Label:
      return new QLabel(caption, parent);
    case WidgetKind::Button:
    case WidgetKind::Toggle: {
      auto* b = MakeButton(parent, QString::fromLatin1(c.name), caption,
                           QString::fromLatin1(c.hint), c.kind == WidgetKind::Toggle);
      if (caption.isEmpty()) b->setText(QStringLiteral("..."));
      return b;
    }
    case WidgetKind::Edit:
      return new QLineEdit(parent);
    case WidgetKind::Check:
      return new QCheckBox(caption, parent);
    case WidgetKind::Group:
      return new QGroupBox(caption, parent);
    case WidgetKind::List:
    case WidgetKind::FileList:
      return new QListWidget(parent);
    case WidgetKind::UpDown:
      return new UpDown(minutes_edit, varnel::kTimerMinMinutes, varnel::kTimerMaxMinutes, parent);
    case WidgetKind::Panel: {
      auto* panel = new QFrame(parent);
      panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      auto* image = new Banner(panel);
      image->setObjectName(QStringLiteral("Image1"));
      image->setGeometry((c.w - 491) / 2, (c.h - 27) / 2, 491, 27);
      return panel;
    }
  }
  return nullptr;
}

// The stage whose toggle a widget of the table is.
std::optional<varnel::Stage> ToggleStage(FilesWidget id) {
  switch (id) {
    case I::CsgToggle:
      return varnel::Stage::Csg;
    case I::BspToggle:
      return varnel::Stage::Bsp;
    case I::VisToggle:
      return varnel::Stage::Vis;
    case I::RadToggle:
      return varnel::Stage::Rad;
    default:
      return std::nullopt;
  }
}

// The fields' labels.
constexpr std::pair<FilesWidget, FilesWidget> kBuddies[] = {
    {I::MapLabel, I::Map},   {I::BspLabel, I::BspFolder},           {I::ToolsLabel, I::ToolsFolder},
    {I::GameLabel, I::Game}, {I::CommandLineLabel, I::CommandLine}, {I::EveryLabel, I::Minutes},
};

// What a screen reader calls the controls with no caption or label of their own.
constexpr std::pair<FilesWidget, const char*> kNames[] = {
    {I::BrowseMap, "Browse for the MAP file"},
    {I::BrowseBspFolder, "Browse for the BSP dir"},
    {I::BrowseToolsFolder, "Browse for the Tools dir"},
    {I::BrowseGame, "Choose Half-Life"},
    {I::Minutes, "Auto-update every, in minutes"},
    {I::VersionList, "Versions"},
    {I::StoredList, "Stored Settings"},
};

// What a screen reader says of the controls without a hint of their own, or
// whose hint is made when it is shown.
constexpr std::pair<FilesWidget, const char*> kDescriptions[] = {
    {I::Map, "The level's .map file"},
    {I::BspFolder, "The folder the compiled level is copied into"},
    {I::ToolsFolder, "The folder of the compile tools, where the batch file runs"},
    {I::Game, "The game's program, which HALF-LIFE starts"},
    {I::CommandLine, "The game's command line"},
    {I::CsgToggle, "Whether COMPILE runs CSG"},
    {I::BspToggle, "Whether COMPILE runs BSP"},
    {I::VisToggle, "Whether COMPILE runs VIS"},
    {I::RadToggle, "Whether COMPILE runs RAD"},
    {I::GenerateBatch, "COMPILE writes the batch file from the settings"},
    {I::VersionControl, "Keep versions of the level's files"},
    {I::Zhlt, "The ZHLT tools' names and options"},
    {I::Minutes, "Minutes between automatic versions; the Up and Down keys step them"},
    {I::OverwriteVersion, "A new version overwrites the newest in place of taking a number"},
    {I::StoredList, "The stored settings; Load takes the selected ones"},
};

// What goes in the path fields, shown while one is empty.
constexpr std::pair<FilesWidget, const char*> kPlaceholders[] = {
    {I::Map, "the level's .map or .rmf file"},
    {I::BspFolder, "the game's maps folder, where the compiled level goes"},
    {I::ToolsFolder, "the folder of the compile tools"},
    {I::Game, "the game's program: ... lists the games found"},
    {I::CommandLine, "the game's options, such as -dev or -game MOD"},
};

// Tab walks the page in reading order: the paths, the compile's column, the
// options, the versions, the stored settings, then CLOSE.
constexpr FilesWidget kTabOrder[] = {
    I::BrowseMap,
    I::CompileOnSave,
    I::Map,
    I::BrowseBspFolder,
    I::BspFolder,
    I::BrowseToolsFolder,
    I::ToolsFolder,
    I::BrowseGame,
    I::Game,
    I::PlayWhenDone,
    I::CommandLine,
    I::CsgToggle,
    I::BspToggle,
    I::VisToggle,
    I::RadToggle,
    I::Compile,
    I::StartGame,
    I::OpenLevelInEditor,
    I::GenerateBatch,
    I::VersionControl,
    I::Zhlt,
    I::TakeVersion,
    I::RestoreVersion,
    I::DeleteVersion,
    I::VersionList,
    I::AutomaticVersions,
    I::Minutes,
    I::OverwriteVersion,
    I::RefreshVersions,
    I::ClearVersions,
    I::StoredList,
    I::StorePreset,
    I::LoadPreset,
    I::DeletePreset,
    I::Close,
};

// How a control follows the window made larger than its first size: moved
// with the right or the bottom edge, or grown with it.
struct Anchor {
  FilesWidget id;
  bool move_x, move_y, grow_w, grow_h;
};
constexpr Anchor kAnchors[] = {
    {I::Map, false, false, true, false},
    {I::BspFolder, false, false, true, false},
    {I::ToolsFolder, false, false, true, false},
    {I::Game, false, false, true, false},
    {I::CommandLine, false, false, true, false},
    {I::PlayWhenDone, true, false, false, false},
    {I::CompileOnSave, true, false, false, false},
    {I::CsgToggle, true, false, false, false},
    {I::BspToggle, true, false, false, false},
    {I::VisToggle, true, false, false, false},
    {I::RadToggle, true, false, false, false},
    {I::Compile, true, false, false, false},
    {I::StartGame, true, false, false, false},
    {I::OpenLevelInEditor, true, false, false, false},
    {I::OptionsGroup, true, false, false, false},
    {I::VersionGroup, false, false, true, true},
    {I::DeleteVersion, false, true, false, false},
    {I::VersionList, false, false, true, true},
    {I::AutomaticVersions, true, false, false, false},
    {I::EveryLabel, true, false, false, false},
    {I::Minutes, true, false, false, false},
    {I::MinutesUpDown, true, false, false, false},
    {I::MinutesLabel, true, false, false, false},
    {I::OverwriteVersion, true, false, false, false},
    {I::RefreshVersions, true, true, false, false},
    {I::ClearVersions, true, true, false, false},
    {I::StoredGroup, true, false, false, true},
    {I::StoredList, false, false, false, true},
    {I::StorePreset, false, true, false, false},
    {I::LoadPreset, false, true, false, false},
    {I::DeletePreset, false, true, false, false},
    {I::Banner, false, true, true, false},
    {I::Close, true, true, false, false},
};

// Who gets a mnemonic first: COMPILE, the fields, then the rest in reading order.
constexpr FilesWidget kMnemonicOrder[] = {
    I::Compile,
    I::Map,
    I::BspFolder,
    I::ToolsFolder,
    I::Game,
    I::CommandLine,
    I::PlayWhenDone,
    I::CompileOnSave,
    I::StartGame,
    I::OpenLevelInEditor,
    I::CsgToggle,
    I::BspToggle,
    I::VisToggle,
    I::RadToggle,
    I::GenerateBatch,
    I::VersionControl,
    I::Zhlt,
    I::TakeVersion,
    I::RestoreVersion,
    I::DeleteVersion,
    I::AutomaticVersions,
    I::Minutes,
    I::OverwriteVersion,
    I::RefreshVersions,
    I::ClearVersions,
    I::StorePreset,
    I::LoadPreset,
    I::DeletePreset,
    I::Close,
};

}  // namespace

FilesPage::FilesPage(QWidget* page, varnel::LevelDocument& document, const ActionGuard& guard)
    : QObject(page), document_(document), guard_(guard) {
  std::array<QWidget*, kFilesWidgetCount> built{};
  for (const FormControl& c : FilesTabControls()) {
    QWidget* parent = c.parent == I::None ? page : built[Index(c.parent)];
    auto* minutes_edit = qobject_cast<QLineEdit*>(built[Index(I::Minutes)]);
    QWidget* w = BuildControl(c, parent, minutes_edit);
    w->setObjectName(QString::fromLatin1(c.name));
    if (*c.hint) w->setToolTip(QString::fromLatin1(c.hint));
    Style(w, c.bold, c.color, c.point_size);
    if (c.w > 0) {
      w->setGeometry(c.x, c.y, c.w, c.h);
    } else {
      w->move(c.x, c.y);
      w->adjustSize();
    }
    built[Index(c.id)] = w;
  }
  Bind(built);
  MakeReachable(built);
  for (const Anchor& a : kAnchors)
    anchored_.push_back({built[Index(a.id)], built[Index(a.id)]->geometry()});
}

void FilesPage::Fit(int dx, int dy) {
  for (std::size_t i = 0; i < anchored_.size(); ++i) {
    const Anchor& a = kAnchors[i];
    QRect place = anchored_[i].second;
    place.translate(a.move_x ? dx : 0, a.move_y ? dy : 0);
    place.setSize(place.size() + QSize(a.grow_w ? dx : 0, a.grow_h ? dy : 0));
    anchored_[i].first->setGeometry(place);
  }
  // The banner's picture fills it; the first run's line stands in its place.
  for (Banner* image : banner_->findChildren<Banner*>()) image->setGeometry(banner_->rect());
  offer_line_->setGeometry(banner_->geometry());
  for (QToolButton* b : offer_line_->findChildren<QToolButton*>()) {
    if (b == offer_take_)
      b->setGeometry(2, 2, banner_->width() - 28, banner_->height() - 4);
    else
      b->setGeometry(banner_->width() - 25, 2, 22, banner_->height() - 4);
  }
  ShowFirstRunOffer();
}

FilesPage::~FilesPage() = default;

void FilesPage::MakeReachable(const std::array<QWidget*, kFilesWidgetCount>& built) {
  for (auto [label, field] : kBuddies)
    static_cast<QLabel*>(built[Index(label)])->setBuddy(built[Index(field)]);
  for (auto [id, name] : kNames) built[Index(id)]->setAccessibleName(QString::fromUtf8(name));
  for (auto [id, text] : kDescriptions)
    built[Index(id)]->setAccessibleDescription(QString::fromUtf8(text));
  for (auto [id, text] : kPlaceholders)
    static_cast<QLineEdit*>(built[Index(id)])->setPlaceholderText(QString::fromUtf8(text));
  open_level_ = built[Index(I::OpenLevelInEditor)];
  version_list_ = built[Index(I::VersionList)];
  ShowEditorHints();
  ReachByKeyboard(map_->parentWidget());
  std::vector<QWidget*> order;
  for (FilesWidget id : kTabOrder) {
    // The first run's line stands in the banner's place, before CLOSE.
    if (id == I::Close)
      for (QWidget* w : offer_line_->findChildren<QAbstractButton*>()) order.push_back(w);
    order.push_back(built[Index(id)]);
  }
  ChainTabOrder(order);
  std::vector<QWidget*> mnemonics;
  for (FilesWidget id : kMnemonicOrder) mnemonics.push_back(built[Index(id)]);
  MarkMnemonics(mnemonics, QStringLiteral("FABT"));
}

// WORLDCRAFT and a version's double click open the level's own kind of file:
// its .rmf where it has one (or while no level is chosen), else its .map.
void FilesPage::ShowEditorHints() {
  const bool rmf = document_.settings().map.empty() || document_.LevelHasRmf();
  SetHint(open_level_, rmf ? QStringLiteral("Launch .RMF file")
                           : QStringLiteral("Open the .map file in the desktop's program for it"));
  SetHint(version_list_, rmf ? QStringLiteral("DBL CLICK to launch RMF file")
                             : QStringLiteral("DBL CLICK to open the version's .map file"));
}

QWidget* FilesPage::fieldWidget(LevelField field) const {
  return fields_[static_cast<std::size_t>(field)];
}

void FilesPage::Bind(const std::array<QWidget*, kFilesWidgetCount>& built) {
  const auto button = [&built](FilesWidget id) {
    return qobject_cast<QAbstractButton*>(built[Index(id)]);
  };
  // The document and the guard are taken by address: a nested lambda that
  // captures `this` and a member function pointer together is one that GCC's
  // vptr check misreads.
  const auto on_click = [this, &button](FilesWidget id, void (varnel::LevelDocument::*action)()) {
    connect(button(id), &QAbstractButton::clicked, this,
            [document = &document_, guard = &guard_, action] {
              (*guard)([document, action] { (document->*action)(); });
            });
  };
  using Doc = varnel::LevelDocument;
  on_click(I::BrowseMap, &Doc::BrowseMap);
  on_click(I::BrowseBspFolder, &Doc::BrowseBspFolder);
  on_click(I::BrowseToolsFolder, &Doc::BrowseToolsFolder);
  BindGamePicker(qobject_cast<QToolButton*>(built[Index(I::BrowseGame)]));
  on_click(I::Compile, &Doc::Compile);
  on_click(I::StartGame, &Doc::StartGame);
  on_click(I::OpenLevelInEditor, &Doc::OpenLevelInEditor);
  close_ = qobject_cast<QToolButton*>(built[Index(I::Close)]);

  for (const FormControl& c : FilesTabControls()) {
    if (c.field) BindField(c, built[Index(c.id)]);
    if (const std::optional<varnel::Stage> stage = ToggleStage(c.id)) {
      auto* toggle = qobject_cast<QToolButton*>(built[Index(c.id)]);
      stage_toggles_[static_cast<std::size_t>(*stage)] = toggle;
      toggle->setChecked(document_.settings().StageOn(*stage));
      connect(toggle, &QAbstractButton::toggled, this, [this, s = *stage](bool on) {
        guard_([this, s, on] { document_.SetStageOn(s, on); });
      });
      // The hint is the stage's command line as it stands when it is shown.
      toggle->installEventFilter(this);
    }
  }
  map_ = qobject_cast<QLineEdit*>(built[Index(I::Map)]);
  tools_folder_ = qobject_cast<QLineEdit*>(built[Index(I::ToolsFolder)]);
  map_->installEventFilter(this);
  tools_folder_->installEventFilter(this);
  connect(&document_, &Doc::fieldChanged, this, &FilesPage::ShowField);
  connect(&document_, &Doc::fieldChanged, this, [this](LevelField field) {
    if (field == LevelField::Map) ShowEditorHints();
  });
  connect(&document_, &Doc::versionsChanged, this, &FilesPage::ShowEditorHints);
  connect(&document_, &Doc::optionChanged, this, &FilesPage::ShowStageToggle);

  versions_ = std::make_unique<VersionPanel>(
      VersionPanel::Widgets{qobject_cast<QListWidget*>(built[Index(I::VersionList)]),
                            button(I::TakeVersion),
                            button(I::RestoreVersion),
                            button(I::DeleteVersion),
                            button(I::RefreshVersions),
                            button(I::ClearVersions),
                            {built[Index(I::AutomaticVersions)], built[Index(I::Minutes)],
                             built[Index(I::MinutesUpDown)], built[Index(I::OverwriteVersion)]}},
      document_, guard_);
  BuildFirstRunLine(built[Index(I::Banner)]);
  stored_ = std::make_unique<StoredSettingsPanel>(
      StoredSettingsPanel::Widgets{qobject_cast<QListWidget*>(built[Index(I::StoredList)]),
                                   button(I::StorePreset), button(I::LoadPreset),
                                   button(I::DeletePreset)},
      document_, guard_);
}

// A field's widget shows the document's value, and the user's change of it goes
// to the document: as a plain value, or as what a click on that switch does.
void FilesPage::BindField(const FormControl& row, QWidget* widget) {
  const LevelField field = *row.field;
  fields_[static_cast<std::size_t>(field)] = widget;
  if (field == LevelField::VersionMinutes) {
    auto* updown = qobject_cast<UpDown*>(widget);
    connect(updown->associate(), &QLineEdit::textChanged, this, [this, updown] {
      guard_([this, updown] { document_.ChangeVersionMinutes(updown->position()); });
    });
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) {
      guard_([this, field, &text] { document_.SetText(field, FromQ(text)); });
    });
  } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
    connect(box, &QAbstractButton::toggled, this, [this, field](bool on) {
      guard_([this, field, on] { document_.SetFlag(field, on); });
    });
    // Four switches do more when the user clicks them.
    if (field == LevelField::Zhlt || field == LevelField::VersionControl ||
        field == LevelField::AutomaticVersions || field == LevelField::CompileOnSave) {
      connect(box, &QAbstractButton::clicked, this, [this, field](bool on) {
        guard_([this, field, on] {
          if (field == LevelField::Zhlt)
            document_.SwitchZhlt(on);
          else if (field == LevelField::VersionControl)
            document_.SwitchVersionControl(on);
          else if (field == LevelField::CompileOnSave)
            document_.SwitchCompileOnSave(on);
          else
            document_.SwitchAutomaticVersions(on);
        });
      });
    }
  }
  ShowField(field);
}

// Shown without raising the widget's own signals: what the document changes
// runs no handler.
void FilesPage::ShowField(LevelField field) {
  QWidget* widget = fieldWidget(field);
  if (!widget) return;
  const varnel::LevelSettings& s = document_.settings();
  if (field == LevelField::VersionMinutes) {
    auto* updown = qobject_cast<UpDown*>(widget);
    if (updown->position() == s.versions.minutes && !updown->associate()->text().isEmpty()) return;
    QSignalBlocker block(updown->associate());
    updown->setPosition(s.versions.minutes);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    const QString text = ToQ(varnel::TextField(s, field));
    if (edit->text() == text) return;
    QSignalBlocker block(edit);
    edit->setText(text);
  } else if (auto* box = qobject_cast<QAbstractButton*>(widget)) {
    QSignalBlocker block(box);
    box->setChecked(varnel::FlagField(s, field));
  }
}

void FilesPage::ShowStageToggle(std::size_t option_index) {
  for (varnel::Stage stage : varnel::kStages) {
    if (varnel::OptionIndex(varnel::StageToggle(stage)) != option_index) continue;
    QToolButton* toggle = stage_toggles_[static_cast<std::size_t>(stage)];
    QSignalBlocker block(toggle);
    toggle->setChecked(document_.settings().StageOn(stage));
  }
}

bool FilesPage::eventFilter(QObject* watched, QEvent* event) {
  // The MAP field is left when the focus moves to another control of the window;
  // the window itself losing the focus (a dialog, another program) is no exit.
  if (event->type() == QEvent::FocusOut && watched == map_) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
      guard_([this] { document_.LevelFieldLeft(); });
  }
  if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
  // A stage toggle shows its stage's command line as it stands at this moment,
  // the Tools dir field the tools that will run.
  const QPoint at = static_cast<QHelpEvent*>(event)->globalPos();
  if (watched == tools_folder_) {
    guard_([&] { QToolTip::showText(at, HintText(ToQ(document_.ToolsHint())), tools_folder_); });
    return true;
  }
  for (varnel::Stage stage : varnel::kStages) {
    QToolButton* toggle = stage_toggles_[static_cast<std::size_t>(stage)];
    if (watched != toggle) continue;
    guard_([&] { QToolTip::showText(at, HintText(ToQ(document_.StageHint(stage))), toggle); });
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void FilesPage::BindGamePicker(QToolButton* browse) {
  game_menu_ = new QMenu(browse);
  game_menu_->setObjectName(QStringLiteral("menuGames"));
  game_menu_->setToolTipsVisible(true);
  // The menu opens under the button, filled with what is installed now; the
  // button keeps its look.
  connect(browse, &QAbstractButton::clicked, this, [this, browse] {
    guard_([this, browse] {
      FillGameMenu();
      game_menu_->popup(browse->mapToGlobal(QPoint(0, browse->height())));
    });
  });
}

void FilesPage::FillGameMenu() {
  game_menu_->clear();
  const varnel::games::FoundGames& found = document_.FindGames();
  for (const varnel::games::FoundGame& game : found.games) {
    QAction* action = game_menu_->addAction(ToQ(game.Label()));
    action->setToolTip(ToQ(game.program));
    connect(action, &QAction::triggered, this,
            [this, game] { guard_([this, &game] { document_.UseGame(game); }); });
  }
  if (found.games.empty()) {
    game_menu_->addAction(QStringLiteral("No Half-Life install found"))->setEnabled(false);
  }
  game_menu_->addSeparator();
  connect(game_menu_->addAction(QStringLiteral("Browse for the Game's Program...")),
          &QAction::triggered, this, [this] { guard_([this] { document_.BrowseGame(); }); });
  connect(game_menu_->addAction(QStringLiteral("Add a Game Folder...")), &QAction::triggered, this,
          [this] { guard_([this] { document_.AddGameFolder(); }); });
}

void FilesPage::BuildFirstRunLine(QWidget* banner) {
  banner_ = banner;
  offer_line_ = new QFrame(banner->parentWidget());
  offer_line_->setObjectName(QStringLiteral("pnlFirstRun"));
  offer_line_->setGeometry(banner->geometry());
  static_cast<QFrame*>(offer_line_)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  offer_line_->setAutoFillBackground(true);
  offer_take_ = new QToolButton(offer_line_);
  offer_take_->setObjectName(QStringLiteral("btnFirstRun"));
  offer_take_->setAutoRaise(true);
  offer_take_->setGeometry(2, 2, banner->width() - 28, banner->height() - 4);
  offer_take_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont bold = offer_take_->font();
  bold.setBold(true);
  offer_take_->setFont(bold);
  auto* dismiss = new QToolButton(offer_line_);
  dismiss->setObjectName(QStringLiteral("btnFirstRunDismiss"));
  dismiss->setAutoRaise(true);
  dismiss->setText(QStringLiteral("\u00d7"));
  dismiss->setToolTip(QStringLiteral("Not now"));
  dismiss->setGeometry(banner->width() - 25, 2, 22, banner->height() - 4);
  connect(offer_take_, &QAbstractButton::clicked, this,
          [this] { guard_([this] { document_.TakeFirstRunOffer(); }); });
  connect(dismiss, &QAbstractButton::clicked, this,
          [this] { guard_([this] { document_.DismissFirstRunOffer(); }); });
  connect(&document_, &varnel::LevelDocument::firstRunOfferChanged, this,
          &FilesPage::ShowFirstRunOffer);
  ShowFirstRunOffer();
}

namespace {

// The offer's words whole and its folder cut at the start where the line is
// short: the folder's end names the game ("…\steamapps\common\Half-Life").
QString FitOffer(const varnel::LevelDocument::FirstRunOffer& offer, const QFontMetrics& metrics,
                 int width) {
  const QString text = ToQ(offer.text);
  const std::size_t at = offer.place.empty() ? std::string::npos : offer.text.find(offer.place);
  if (metrics.horizontalAdvance(text) <= width || at == std::string::npos)
    return metrics.elidedText(text, Qt::ElideMiddle, width);
  const QString before = ToQ(offer.text.substr(0, at));
  const QString after = ToQ(offer.text.substr(at + offer.place.size()));
  const int room = width - metrics.horizontalAdvance(before) - metrics.horizontalAdvance(after);
  return before + metrics.elidedText(ToQ(offer.place), Qt::ElideLeft, std::max(room, 0)) + after;
}

}  // namespace

void FilesPage::ShowFirstRunOffer() {
  const auto& offer = document_.first_run_offer();
  if (offer) {
    offer_take_->setText(FitOffer(*offer, offer_take_->fontMetrics(), offer_take_->width() - 12));
    offer_take_->setToolTip(ToQ(offer->text));
  }
  offer_line_->setVisible(offer.has_value());
  banner_->setVisible(!offer.has_value());
}
