/*
 * Builds the main window in Qt and passes its events on to FormLogic. The constructor makes the
 * "Files" page from the layout table, while the other three pages stay empty until BuildLaterPages
 * fills them. Widgets are found again by object name, from the click table to the hints and the
 * tab order, so a name has to match wherever it is used. The forwarded handlers run under Guard,
 * which shows a standard exception in an error box. The first show event starts the logic's
 * start-up sequence, and the first close event its shutdown.
 */
#include "app/formmain.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValidator>
#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>

#include "app/button_icon.h"
#include "app/desktop.h"
#include "app/first_picture.h"
#include "app/form_binding.h"
#include "app/form_layout.h"
#include "app/updown.h"
#include "app/widget_controls.h"
#include "compile/shell_launch.h"
#include "core/option_catalogue.h"

namespace {

// The length is passed along because a string_view need not end with a zero byte.
QString Name(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// Names other than navy are left to Qt, which returns an invalid colour for one it does not know.
QColor NamedColor(const char* name) {
  const QString n = QString::fromLatin1(name);
  if (n == QLatin1String("navy")) return QColor(0, 0, 128);
  return QColor::fromString(n);
}

// Caption colour and font of a control, as the layout tables give them.
void Style(QWidget* w, bool bold, const char* color, int point_size) {
  QFont f = w->font();
  f.setBold(bold);
  // A size of 0 keeps the size inherited from the window, which BuildWindow sets in pixels rather
  // than points.
  if (point_size > 0) f.setPointSize(point_size);
  w->setFont(f);
  if (color && *color) {
    QPalette p = w->palette();
    // Labels, buttons and edits draw their text with different palette roles. Setting all three
    // lets one function colour any of these controls.
    p.setColor(QPalette::WindowText, NamedColor(color));
    p.setColor(QPalette::ButtonText, NamedColor(color));
    p.setColor(QPalette::Text, NamedColor(color));
    w->setPalette(p);
  }
}

// Makes a button that does not take part in keyboard navigation. A latching one stays down when
// clicked and is drawn flat until the mouse is over it or it is down.
QToolButton* MakeButton(QWidget* parent, const QString& name, const QString& caption,
                        const QString& hint, bool latching) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(caption);
  b->setToolTip(hint);
  b->setFocusPolicy(Qt::NoFocus);  // speed buttons never take the focus
  b->setCheckable(latching);
  b->setAutoRaise(latching);
  return b;
}

QLabel* MakeLabel(QWidget* parent, std::string_view name, std::string_view text, bool blue) {
  auto* label = new QLabel(Name(text), parent);
  // A label without a name cannot be looked up later, so it gets no hint in BuildParamsTabs.
  if (!name.empty()) label->setObjectName(Name(name));
  if (blue) Style(label, false, "blue", 0);
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, std::string_view name) {
  auto* edit = new QLineEdit(parent);
  edit->setObjectName(Name(name));
  return edit;
}

// The banner under the "Files" tab, drawn in the window's own faces: a face of
// its own would cost a font search and glyphs of their own at every start.
QPixmap Banner(const QFont& base) {
  QPixmap pixmap(491, 27);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, 491, 0);
  gradient.setColorAt(0, QColor(0, 0, 96));
  gradient.setColorAt(1, QColor(90, 120, 200));
  painter.fillRect(pixmap.rect(), gradient);
  QFont title = base;
  title.setBold(true);
  title.setPointSize(12);
  title.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  painter.setFont(title);
  painter.setPen(Qt::white);
  painter.drawText(pixmap.rect().adjusted(10, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("VARNEL"));
  painter.setFont(base);
  // Both texts keep 10 pixels from their side of the banner: the title's rectangle starts at x 10,
  // and this one is 481 of the 491 pixels wide.
  painter.drawText(pixmap.rect().adjusted(0, 0, -10, 0), Qt::AlignVCenter | Qt::AlignRight,
                   QStringLiteral("Half-Life level compiler"));
  return pixmap;
}

// One button of an editor's row: its object name, its left edge within the parent, its tooltip and
// the name that ButtonIcon takes.
struct EditorButton {
  const char* name;
  int x;
  const char* hint;
  const char* icon;
};

// Open, save, cut, copy and paste buttons of an editor, 25x25, at one top.
void MakeEditorButtons(QWidget* parent, const EditorButton (&buttons)[5], int top) {
  for (const auto& e : buttons) {
    auto* b = MakeButton(parent, QString::fromLatin1(e.name), QString(),
                         QString::fromLatin1(e.hint), false);
    // MakeButton gives the flat look only to latching buttons, so it is switched on here.
    b->setAutoRaise(true);
    b->setIcon(ButtonIcon(e.icon));
    b->setGeometry(e.x, top, 25, 25);
  }
}

// Edits hold one line: a paste that brings line breaks keeps its first line.
class SingleLine : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const qsizetype cut = input.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (cut >= 0) {
      // With "a.wad", CR LF and "b.wad" pasted, the cut is at 5 and "a.wad" remains. A cursor at
      // 12 moves back to 5, since it must not lie beyond the shortened text.
      input.truncate(cut);
      pos = std::min(pos, static_cast<int>(cut));
    }
    // No input is refused; the validator only shortens it.
    return Acceptable;
  }
};

}  // namespace

// A hint as rich text, so that a long tooltip wraps and no character of it is
// taken for markup.
QString HintText(const QString& hint) {
  return Qt::convertFromPlainText(hint, Qt::WhiteSpaceNormal);
}

// Each button of the window and the handler its click runs.
const TformMain::Click TformMain::kClicks[] = {
    {"btnClose", &TformMain::CloseClicked},
    {"btnMAP", &TformMain::BrowseMap},
    {"btnBSPDir", &TformMain::BrowseBspFolder},
    {"btnToolsDir", &TformMain::BrowseToolsFolder},
    {"btnHalfLifeExe", &TformMain::BrowseGame},
    {"btnLights", &TformMain::BrowseLightsFile},
    {"btnBATOpen", &TformMain::OpenBatchFile},
    {"SpeedButton12", &TformMain::SaveBatchFile},
    {"btnCut", &TformMain::CutBatchText},
    {"btnCopy", &TformMain::CopyBatchText},
    {"SpeedButton10", &TformMain::PasteBatchText},
    {"btnRADOpen", &TformMain::OpenRadFile},
    {"btnRADSave", &TformMain::SaveRadFile},
    {"btnRADCut", &TformMain::CutRadText},
    {"btnRADCopy", &TformMain::CopyRadText},
    {"btnRADPaste", &TformMain::PasteRadText},
    {"btnCompile", &TformMain::Compile},
    {"btnHalfLife", &TformMain::StartGame},
    {"btnZHLT", &TformMain::ZhltSwitched},
    {"btnStore", &TformMain::StorePreset},
    {"btnRetrieve", &TformMain::LoadSelectedPreset},
    {"btnSetDel", &TformMain::DeleteSelectedPreset},
    {"btnWADAdd", &TformMain::AddWadFile},
    {"btnWADDel", &TformMain::RemoveSelectedWad},
    {"btnVC", &TformMain::VersionControlSwitched},
    {"btnVCRefresh", &TformMain::RefreshVersionsClicked},
    {"btnVCUpdate", &TformMain::TakeVersion},
    {"btnVCAuto", &TformMain::AutomaticVersionsSwitched},
    {"btnVCRollback", &TformMain::RestoreSelectedVersion},
    {"btnVCDelete", &TformMain::DeleteSelectedVersion},
    {"btnVCClear", &TformMain::ClearVersions},
    {"btnWorldcraft", &TformMain::OpenLevelInEditor},
};

// The order of the steps matters. The widgets come first, the validator must exist before
// PrepareEdits hands it out, and controls_ is needed for the defaults and for the logic. The logic
// takes references to the prompts, dialogs, launcher and timer, so it is made after them, and Wire
// comes last because its connections and event filters lead to the logic. Members of `hosts` that
// are null are replaced by the window's own Qt versions.
TformMain::TformMain(std::vector<std::string> args, FormHosts hosts) : args_(std::move(args)) {
  setObjectName(QStringLiteral("formMain"));
  BuildWindow();
  single_line_ = new SingleLine(this);
  PrepareEdits(this);
  controls_ = std::make_unique<WidgetControls>(this);
  // Set before the defaults are applied, since these may name controls on pages that are not built
  // yet.
  controls_->BuildLater([this] { BuildLaterPages(); });
  varnel::ApplyFormDefaults(*controls_);

  own_prompts_ = std::make_unique<QtPrompts>(this);
  own_dialogs_ = std::make_unique<QtDialogs>(this);
  // A launch that fails is told in the error box, and VARNEL runs on.
  if (!hosts.shell) {
    varnel::ShellLaunchOptions launch;
    // prompts_ is assigned only further down. The lambda reads it through `this` when a launch
    // fails, by which time it is set.
    launch.report = [this](const std::string& message) { prompts_->ShowError(message); };
    own_shell_ = varnel::CreateShellLauncher(launch);
  }
  timer_ = std::make_unique<QtVersionTimer>(this);
  // Prompts passed in from outside are not owned and have to outlive the window's use of them.
  prompts_ = hosts.prompts ? hosts.prompts : own_prompts_.get();
  logic_ = std::make_unique<varnel::FormLogic>(*controls_, *prompts_,
                                               hosts.dialogs ? *hosts.dialogs : *own_dialogs_,
                                               hosts.shell ? *hosts.shell : *own_shell_, *timer_);
  Wire();
}

// Defaulted here, where the types held by the unique_ptr members are complete, as their deletion
// requires.
TformMain::~TformMain() = default;

void TformMain::PrepareEdits(QWidget* root) {
  // findChildren sees only the edits that exist at the time, so BuildLaterPages calls this again
  // for its pages.
  for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
    edit->setValidator(single_line_);
    edit->setMaxLength(std::numeric_limits<int>::max());  // no limit to cut a value
  }
}

void TformMain::BuildLaterPages() {
  // The first picture, a change of tab and a request for a control can each lead here, but the
  // pages may be built only once. The flag is set before the work starts, so a call made during
  // the building returns at once.
  if (later_built_) return;
  later_built_ = true;
  // Index 0 is "Params A", 1 is "Params B" and 2 is ".BAT", as BuildWindow copied them. "Params B"
  // holds both the RAD options and the .RAD editor.
  BuildParamsTabs(later_pages_[0], later_pages_[1]);
  BuildRadEditor(later_pages_[1]);
  BuildBatTab(later_pages_[2]);
  const std::vector<QWidget*> pages(std::begin(later_pages_), std::end(later_pages_));
  for (QWidget* page : pages) {
    // A page on screen already (turned to before it was built) shows what was
    // put on it only when told to.
    if (page->isVisible()) {
      for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
    }
    // These edits did not exist when the constructor prepared the first page, so they get the
    // validator and the length limit here.
    PrepareEdits(page);
    // Laid out and styled now, as the first page was when the window was shown.
    page->ensurePolished();
    for (QWidget* w : page->findChildren<QWidget*>()) w->ensurePolished();
  }
  wired_ += WireClicks(pages);
  controls_->Adopt(pages);
  // wired_ now holds the buttons connected by Wire plus those of the new pages. It must equal the
  // number of rows in kClicks, so a misspelt or forgotten button name shows up as soon as the
  // pages are built, not when someone clicks it.
  if (wired_ != std::size(kClicks))
    throw std::logic_error("a button to wire is missing from the window");
}

// Runs a handler and shows the text of a std::exception in the error box. The exception must not
// travel further, because Qt does not support exceptions passing through its event loop.
template <class F>
void TformMain::Guard(F&& handler) {
  try {
    handler();
  } catch (const std::exception& e) {
    prompts_->ShowError(e.what());
  }
}

void TformMain::BuildWindow() {
  setWindowTitle(QStringLiteral("VARNEL"));
  // CustomizeWindowHint turns off the default title bar, so the parts wanted are named one by one.
  // The maximise button is left out, in keeping with the fixed size.
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowCloseButtonHint);
  setFixedSize(632, 453);
  // The layout is fixed in pixels for an 8 pt face 11 pixels high: take the
  // narrow faces first so that every caption fits its place.
  // Only installed faces are named: each missing one would cost a search for
  // its stand-ins in every font the window uses.
  const QStringList installed = QFontDatabase::families();
  QStringList families;
  for (const char* family :
       {"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans Condensed"}) {
    if (installed.contains(QString::fromLatin1(family)))
      families.append(QString::fromLatin1(family));
  }
  QFont f = font();
  // When none of the faces is installed, the desktop's own family stays and only the pixel size is
  // set.
  if (!families.isEmpty()) f.setFamilies(families);
  f.setPixelSize(11);
  // The application's face too: widgets set up text in it before they take
  // the window's, and a second face costs a font search and glyphs of its own.
  QApplication::setFont(f);
  setFont(f);

  auto* page_panel = new QFrame(this);
  page_panel->setObjectName(QStringLiteral("pnlPage"));
  page_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  page_panel->setGeometry(6, 4, 621, 445);

  auto* pages = new QTabWidget(page_panel);
  pages->setObjectName(QStringLiteral("PageControl1"));
  pages->setTabPosition(QTabWidget::South);
  // Leaves one pixel on each side for the panel's frame: 619 by 443 inside 621 by 445.
  pages->setGeometry(1, 1, 619, 443);
  struct Tab {
    const char* name;
    const char* caption;
  };
  QWidget* tabs[4];
  const Tab kTabs[] = {
      {"tabFiles", "Files"}, {"tabParams", "Params A"}, {"tabRAD", "Params B"}, {"tabBAT", ".BAT"}};
  // The order of kTabs fixes the page numbers: tabs[0] is filled below, and tabs[1] to tabs[3]
  // become later_pages_[0] to [2]. The pages are made without a parent because addTab gives them
  // to the tab widget.
  for (int i = 0; i < 4; ++i) {
    tabs[i] = new QWidget;
    tabs[i]->setObjectName(QString::fromLatin1(kTabs[i].name));
    pages->addTab(tabs[i], QString::fromLatin1(kTabs[i].caption));
  }
  BuildFilesTab(tabs[0]);
  // Comes before currentChanged is connected, so that neither this call nor the adding of the
  // first tab makes the later pages be built at once.
  pages->setCurrentIndex(0);
  // The other pages are built once the window is on screen, before the user can
  // reach them, or as soon as one of them is turned to or a control of theirs is
  // needed.
  std::copy(tabs + 1, tabs + 4, later_pages_);
  // No latest time is given, so a window that starts minimised keeps these pages waiting until it
  // is drawn or one of the other triggers comes. The lambda may hold `this` because the work is
  // dropped when the window is gone.
  AfterFirstPicture(this, [this] { Guard([this] { BuildLaterPages(); }); });
  connect(pages, &QTabWidget::currentChanged, this,
          [this] { Guard([this] { BuildLaterPages(); }); });
}

void TformMain::BuildFilesTab(QWidget* tab) {
  QHash<QString, QWidget*> parents;
  for (const FormControl& c : FilesTabControls()) {
    // A group is entered in `parents` when it is made, so the layout table must list it before the
    // controls inside it. An unknown name would give a null parent, and the control would not be
    // on the tab.
    QWidget* parent = *c.parent ? parents.value(QString::fromLatin1(c.parent)) : tab;
    const QString name = QString::fromLatin1(c.name);
    const QString caption = QString::fromLatin1(c.caption);
    const QString hint = QString::fromLatin1(c.hint);
    QWidget* w = nullptr;
    switch (c.kind) {
      case WidgetKind::Label:
        w = new QLabel(caption, parent);
        break;
      case WidgetKind::Button:
      case WidgetKind::Toggle: {
        auto* b = MakeButton(parent, name, caption, hint, c.kind == WidgetKind::Toggle);
        // Buttons without a caption in the table show "...".
        if (caption.isEmpty()) b->setText(QStringLiteral("..."));
        w = b;
        break;
      }
      case WidgetKind::Edit:
        w = new QLineEdit(parent);
        break;
      case WidgetKind::Check:
        w = new QCheckBox(caption, parent);
        break;
      case WidgetKind::Group:
        w = new QGroupBox(caption, parent);
        parents.insert(name, w);
        break;
      case WidgetKind::List:
      case WidgetKind::FileList:
        w = new QListWidget(parent);
        break;
      case WidgetKind::UpDown:
        // The up-down is tied to its edit here, so the table has to list "edVCTimer" earlier and
        // under the same parent.
        w = new UpDown(parent->findChild<QLineEdit*>(QStringLiteral("edVCTimer")),
                       varnel::kTimerMinMinutes, varnel::kTimerMaxMinutes, parent);
        break;
      case WidgetKind::Panel: {
        auto* panel = new QFrame(parent);
        panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        auto* image = new QLabel(panel);
        image->setObjectName(QStringLiteral("Image1"));
        image->setPixmap(Banner(font()));
        image->setAlignment(Qt::AlignCenter);
        image->setGeometry(0, 0, c.w, c.h);
        w = panel;
        break;
      }
    }
    w->setObjectName(name);
    if (!hint.isEmpty()) w->setToolTip(hint);
    Style(w, c.bold, c.color, c.point_size);
    if (c.w > 0) {
      w->setGeometry(c.x, c.y, c.w, c.h);
    } else {
      w->move(c.x, c.y);
      // A label is sized after Style has run, because a bold or larger font needs more room for
      // the same text.
      w->adjustSize();
    }
  }
  // The table has this control, so it exists under its name, but it is hidden explicitly and does
  // not appear with the window.
  findChild<QWidget*>(QStringLiteral("btnRUN"))->setVisible(false);
  // Keeps the names in the order in which the logic fills the list.
  findChild<QListWidget*>(QStringLiteral("listSettings"))->setSortingEnabled(false);

  const char* kTabOrder[] = {"edMAP",          "edBSP",           "edTools",  "edHalfLife",
                             "edCLine",        "btnPlayWhenDone", "listFile", "edVCTimer",
                             "btnVCOverwrite", "btnGenBAT",       "btnVC",    "btnZHLT",
                             "listSettings"};
  // setTabOrder links two widgets at a time, so the names are chained in overlapping pairs: 13
  // names make 12 calls, and the loop stops one short of the end.
  for (std::size_t i = 0; i + 1 < std::size(kTabOrder); ++i) {
    setTabOrder(tab->findChild<QWidget*>(QString::fromLatin1(kTabOrder[i])),
                tab->findChild<QWidget*>(QString::fromLatin1(kTabOrder[i + 1])));
  }
}

// Makes one group box for each stage and fills it from that stage's catalogue rows, in their
// order. A row's kind decides which widgets it gets, and the widgets take their object names from
// the row, by which the settings are later read and shown. Once all boxes are filled, a second
// pass over the whole catalogue sets the hints.
void TformMain::BuildParamsTabs(QWidget* params_a, QWidget* params_b) {
  struct Group {
    varnel::Stage stage;
    const char* name;
    const char* caption;
    QWidget* tab;
    QRect place;
  };
  const Group kGroups[] = {
      {varnel::Stage::Csg, "GroupBox1", " CSG ", params_a, QRect(2, 0, 214, 410)},
      {varnel::Stage::Bsp, "GroupBox2", " BSP ", params_a, QRect(219, 0, 196, 410)},
      {varnel::Stage::Vis, "GroupBox3", " VIS ", params_a, QRect(418, 0, 196, 410)},
      {varnel::Stage::Rad, "GroupBox4", " RAD ", params_b, QRect(4, 0, 300, 401)},
  };
  for (const Group& g : kGroups) {
    auto* box = new QGroupBox(QString::fromLatin1(g.caption), g.tab);
    box->setObjectName(QString::fromLatin1(g.name));
    box->setGeometry(g.place);
    auto* column = new QVBoxLayout(box);
    column->setSpacing(6);
    auto* switches = new QGridLayout;
    auto* values = new QGridLayout;
    switches->setVerticalSpacing(2);
    values->setVerticalSpacing(4);
    // Both grids enter the column before any row is read, so switches and values stay on top, and
    // the other kinds follow below in catalogue order.
    column->addLayout(switches);
    column->addLayout(values);
    int n_switch = 0;
    int n_value = 0;
    std::span<const varnel::OptionRow> rows = varnel::StageRows(g.stage);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const varnel::OptionRow& row = rows[i];
      switch (row.kind) {
        case varnel::OptionKind::Switch: {
          auto* box_switch = new QCheckBox(Name(row.caption), box);
          box_switch->setObjectName(Name(row.widget));
          // Blue marks the options that are zhlt_only; MakeLabel does the same for the captions of
          // values.
          if (row.zhlt_only) Style(box_switch, false, "blue", 0);
          // The switches fill two columns from left to right: number 0 goes to row 0, column 0,
          // number 1 to row 0, column 1, and number 2 to row 1, column 0.
          switches->addWidget(box_switch, n_switch / 2, n_switch % 2);
          ++n_switch;
          break;
        }
        case varnel::OptionKind::Value: {
          // Two values share a line, each taking a column for its label and one for its edit.
          // Value 3 gets r = 1 and c = 2, which puts its label in column 2 and its edit in column
          // 3.
          const int r = n_value / 2, c = (n_value % 2) * 2;
          values->addWidget(MakeLabel(box, row.label, row.caption, row.zhlt_only), r, c);
          values->addWidget(MakeEdit(box, row.widget), r, c + 1);
          ++n_value;
          break;
        }
        case varnel::OptionKind::Ambient: {
          // "Ambient" over the three colour fields r, g, b.
          auto* line = new QHBoxLayout;
          line->addWidget(MakeLabel(box, "Label5", "Ambient", false));
          // Takes this row and the two after it, so the three colour rows must be neighbours in
          // the catalogue. The outer loop still visits the other two, and as AmbientPart rows they
          // add nothing there.
          for (std::size_t k = i; k < i + 3; ++k) {
            line->addWidget(MakeLabel(box, rows[k].label, rows[k].caption, false));
            auto* edit = MakeEdit(box, rows[k].widget);
            edit->setFixedWidth(40);
            line->addWidget(edit);
          }
          line->addStretch();
          column->addLayout(line);
          break;
        }
        case varnel::OptionKind::Lights: {
          auto* line = new QHBoxLayout;
          line->addWidget(MakeLabel(box, row.label, row.caption, row.zhlt_only));
          line->addWidget(MakeEdit(box, row.widget));
          // The catalogue has no row for this button. Its name must match the entry in kClicks
          // that opens the file picker.
          auto* browse = MakeButton(box, QStringLiteral("btnLights"), QStringLiteral("..."),
                                    QStringLiteral("Browse"), false);
          line->addWidget(browse);
          column->addLayout(line);
          break;
        }
        case varnel::OptionKind::WadInclude: {
          // The list and its two buttons are made along with the row that switches the WAD files
          // on, in a box of their own.
          auto* wads = new QGroupBox(QStringLiteral(" WAD Files "), box);
          wads->setObjectName(QStringLiteral("gbWADFiles"));
          auto* grid = new QGridLayout(wads);
          auto* include = new QCheckBox(Name(row.caption), wads);
          include->setObjectName(Name(row.widget));
          Style(include, false, "blue", 0);
          auto* list = new QListWidget(wads);
          list->setObjectName(QStringLiteral("listWAD"));
          list->setFocusPolicy(Qt::ClickFocus);  // not reached with the Tab key
          list->setMinimumHeight(70);
          auto* add = MakeButton(wads, QStringLiteral("btnWADAdd"), QStringLiteral(" ADD"),
                                 QStringLiteral("Add WAD"), false);
          auto* remove = MakeButton(wads, QStringLiteral("btnWADDel"), QStringLiteral(" RMV"),
                                    QStringLiteral("Remove WAD"), false);
          add->setAutoRaise(true);
          remove->setAutoRaise(true);
          add->setIcon(ButtonIcon("wad-add"));
          remove->setIcon(ButtonIcon("wad-remove"));
          add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
          remove->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
          grid->addWidget(include, 0, 0, 1, 2);
          grid->addWidget(list, 1, 0, 1, 2);
          grid->addWidget(add, 2, 0);
          grid->addWidget(remove, 2, 1);
          column->addWidget(wads);
          break;
        }
        case varnel::OptionKind::LogSwitch: {
          // The stretch takes up the height left over and so pushes the log switch to the bottom
          // of the box.
          column->addStretch();
          auto* log = new QCheckBox(Name(row.caption), box);
          log->setObjectName(Name(row.widget));
          column->addWidget(log);
          break;
        }
        // These kinds add no widgets of their own here. The stage toggles, for instance, are on
        // the "Files" tab.
        case varnel::OptionKind::AmbientPart:
        case varnel::OptionKind::List:
        case varnel::OptionKind::StageToggle:
          break;
      }
    }
  }
  // Every option and the label naming it explain the option; the stage toggles
  // work out their hint when it is shown (eventFilter).
  for (const varnel::OptionRow& row : varnel::OptionCatalogue()) {
    if (row.kind == varnel::OptionKind::StageToggle) continue;
    const QString hint = HintText(QString::fromUtf8(varnel::OptionHint(row)));
    for (std::string_view name : {row.widget, row.label}) {
      // The result of findChild is used directly, so a widget or label named by a catalogue row
      // must exist by now. That is why this pass comes after the boxes are filled. The search
      // starts at the window and so covers both pages.
      if (!name.empty()) findChild<QWidget*>(Name(name))->setToolTip(hint);
    }
    if (varnel::IsThreadsRow(row))
      findChild<QLineEdit*>(Name(row.widget))
          ->setPlaceholderText(QString::fromUtf8(varnel::ThreadsPlaceholder()));
  }
}

void TformMain::BuildBatTab(QWidget* tab) {
  auto* column = new QVBoxLayout(tab);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  auto* top = new QHBoxLayout;
  top->setSpacing(0);
  auto* memo = new QPlainTextEdit(tab);
  memo->setObjectName(QStringLiteral("memoBAT"));
  // Each batch line stays on one line of the editor, however long the command is, and the scroll
  // bar reaches the rest.
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QFont f = memo->font();
  f.setPixelSize(16);
  memo->setFont(f);
  auto* strip = new QFrame(tab);
  strip->setObjectName(QStringLiteral("Panel1"));
  strip->setFixedWidth(2);
  top->addWidget(memo);
  top->addWidget(strip);
  column->addLayout(top);
  auto* bar = new QFrame(tab);
  bar->setObjectName(QStringLiteral("Panel2"));
  // Holds the 25-pixel buttons placed at top 4, which leaves 4 pixels below them.
  bar->setFixedHeight(33);
  column->addWidget(bar);
  // The names must match those in kClicks, where "SpeedButton12" saves and "SpeedButton10" pastes.
  const EditorButton kButtons[5] = {
      {"btnBATOpen", 6, "Open BAT File", "open"},
      {"SpeedButton12", 34, "Save BAT File", "save"},
      {"btnCut", 72, "Cut Text", "cut"},
      {"btnCopy", 100, "Copy Text", "copy"},
      {"SpeedButton10", 128, "Paste Text", "paste"},
  };
  MakeEditorButtons(bar, kButtons, 4);
}

void TformMain::BuildRadEditor(QWidget* tab) {
  auto* group = new QGroupBox(QStringLiteral(" .RAD File Editor "), tab);
  group->setObjectName(QStringLiteral("GroupBox7"));
  // Placed by hand to the right of the RAD options box, which ends at x 304.
  group->setGeometry(310, 0, 295, 401);
  auto* memo = new QPlainTextEdit(group);
  memo->setObjectName(QStringLiteral("memoRAD"));
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setGeometry(8, 24, 280, 337);
  const EditorButton kButtons[5] = {
      {"btnRADOpen", 14, "Open RAD File", "open"}, {"btnRADSave", 42, "Save RAD File", "save"},
      {"btnRADCut", 80, "Cut Text", "cut"},        {"btnRADCopy", 108, "Copy Text", "copy"},
      {"btnRADPaste", 136, "Paste Text", "paste"},
  };
  // The memo ends at y 361, so a top of 368 leaves a gap of 7 pixels above the buttons.
  MakeEditorButtons(group, kButtons, 368);
}

// Connects the buttons found below the roots; returns how many.
std::size_t TformMain::WireClicks(const std::vector<QWidget*>& roots) {
  // A button that is not found is simply not counted. On the first call the later pages are still
  // empty, so the total can be checked only in BuildLaterPages.
  std::size_t wired = 0;
  for (const Click& c : kClicks) {
    for (QWidget* root : roots) {
      if (auto* b = root->findChild<QAbstractButton*>(QString::fromLatin1(c.control))) {
        connect(b, &QAbstractButton::clicked, this, c.handler);
        ++wired;
      }
    }
  }
  return wired;
}

void TformMain::Wire() {
  wired_ = WireClicks({this});
  // Filters let the window see the focus and tooltip events of these widgets without subclassing
  // them. They are installed after logic_ is made, because eventFilter uses it.
  controls_->widget("edMAP")->installEventFilter(this);
  controls_->widget("edTools")->installEventFilter(this);
  for (varnel::Stage stage : varnel::kStages)
    controls_->widget(varnel::StageToggle(stage).widget)->installEventFilter(this);
  // textChanged also fires when the program sets the text, not only when the user types.
  connect(controls_->as<QLineEdit>("edVCTimer"), &QLineEdit::textChanged, this,
          &TformMain::VersionMinutesChanged);
  connect(controls_->as<QListWidget>("listFile"), &QListWidget::itemDoubleClicked, this,
          &TformMain::OpenSelectedVersionInEditor);
  connect(timer_->timer(), &QTimer::timeout, this, &TformMain::VersionTimerTicked);
}

bool TformMain::eventFilter(QObject* watched, QEvent* event) {
  // The MAP field is left when the focus moves to another control of the window;
  // the window itself losing the focus (a dialog, another program) is no exit.
  if (event->type() == QEvent::FocusOut && watched == controls_->widget("edMAP")) {
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    // The popup case covers the field's own context menu, which takes the focus for a while.
    // Buttons made by MakeButton take no focus, so a click on one does not count as leaving the
    // field either. The event still goes on to the edit afterwards.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) MapFieldLeft();
  }
  // A stage toggle shows its stage's command line as it stands at this moment,
  // the Tools dir field the tools that will run.
  if (event->type() == QEvent::ToolTip && watched == controls_->widget("edTools")) {
    QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                       HintText(ToQ(logic_->ToolsHint())), controls_->widget("edTools"));
    // Returning true ends the event here, so the widget does not show a stored tooltip over this
    // one.
    return true;
  }
  if (event->type() == QEvent::ToolTip) {
    for (varnel::Stage stage : varnel::kStages) {
      QWidget* toggle = controls_->widget(varnel::StageToggle(stage).widget);
      // Tooltip events of other watched widgets fall out of the loop and go to the base class
      // unchanged.
      if (watched != toggle) continue;
      QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                         HintText(ToQ(logic_->StageHint(stage))), toggle);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TformMain::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window can be shown more than once, but start-up must run only the first time. The flag is
  // set before the call because FormShow can open boxes, which process further events while they
  // wait.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

// Saves the settings through the logic on the first close only. The event is accepted in any case:
// Guard reports a failed save, and the window closes all the same.
void TformMain::closeEvent(QCloseEvent* event) {
  if (!destroyed_) {
    destroyed_ = true;
    FormDestroy();
  }
  event->accept();
}

void TformMain::FormShow() {
  // The arguments were stored by the constructor, since start-up waits for the first show event.
  Guard([this] { logic_->FormShow(args_); });
}
void TformMain::FormDestroy() {
  Guard([this] { logic_->FormDestroy(); });
}
void TformMain::CloseClicked() {
  // Goes through closeEvent, so the button saves the settings just as the title bar's close button
  // does.
  close();
}

// The cut, copy and paste handlers work directly on the editor widgets and do not involve the
// logic. The widget is looked up at each click; its page is built by then, because the button
// clicked is on the same page.
void TformMain::CutBatchText() {
  controls_->as<QPlainTextEdit>("memoBAT")->cut();
}
void TformMain::CopyBatchText() {
  controls_->as<QPlainTextEdit>("memoBAT")->copy();
}
void TformMain::PasteBatchText() {
  controls_->as<QPlainTextEdit>("memoBAT")->paste();
}
void TformMain::CutRadText() {
  controls_->as<QPlainTextEdit>("memoRAD")->cut();
}
void TformMain::CopyRadText() {
  controls_->as<QPlainTextEdit>("memoRAD")->copy();
}
void TformMain::PasteRadText() {
  controls_->as<QPlainTextEdit>("memoRAD")->paste();
}

// The remaining handlers belong to the logic; each runs under the error guard.
#define VARNEL_FORWARD(handler)           \
  void TformMain::handler() {             \
    Guard([this] { logic_->handler(); }); \
  }
// The macro uses one name for both classes, so a new handler needs a declaration in the window and
// a method of the same name in FormLogic that can be called without arguments. If a button runs
// it, it also needs a row in kClicks.
VARNEL_FORWARD(BrowseMap)
VARNEL_FORWARD(BrowseBspFolder)
VARNEL_FORWARD(BrowseToolsFolder)
VARNEL_FORWARD(BrowseGame)
VARNEL_FORWARD(BrowseLightsFile)
VARNEL_FORWARD(OpenBatchFile)
VARNEL_FORWARD(SaveBatchFile)
VARNEL_FORWARD(OpenRadFile)
VARNEL_FORWARD(SaveRadFile)
VARNEL_FORWARD(Compile)
VARNEL_FORWARD(StartGame)
VARNEL_FORWARD(ZhltSwitched)
VARNEL_FORWARD(StorePreset)
VARNEL_FORWARD(LoadSelectedPreset)
VARNEL_FORWARD(DeleteSelectedPreset)
VARNEL_FORWARD(AddWadFile)
VARNEL_FORWARD(RemoveSelectedWad)
VARNEL_FORWARD(VersionControlSwitched)
VARNEL_FORWARD(MapFieldLeft)
VARNEL_FORWARD(RefreshVersionsClicked)
VARNEL_FORWARD(TakeVersion)
VARNEL_FORWARD(AutomaticVersionsSwitched)
VARNEL_FORWARD(VersionMinutesChanged)
VARNEL_FORWARD(VersionTimerTicked)
VARNEL_FORWARD(RestoreSelectedVersion)
VARNEL_FORWARD(DeleteSelectedVersion)
VARNEL_FORWARD(ClearVersions)
VARNEL_FORWARD(OpenLevelInEditor)
VARNEL_FORWARD(OpenSelectedVersionInEditor)
#undef VARNEL_FORWARD
