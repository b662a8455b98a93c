#include "app/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFrame>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSettings>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QValidator>
#include <algorithm>
#include <limits>
#include <utility>

#include "app/desktop.h"
#include "app/files_page.h"
#include "app/first_picture.h"
#include "app/keyboard_access.h"
#include "app/lines_editor.h"
#include "app/qt_text.h"
#include "app/stage_options_page.h"
#include "compile/shell_launch.h"

namespace {

// Edits hold one line: a paste that brings line breaks keeps its first line.
class SingleLine : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int& pos) const override {
    const qsizetype cut = input.indexOf(QRegularExpression(QStringLiteral("[\\r\\n]")));
    if (cut >= 0) {
      input.truncate(cut);
      pos = std::min(pos, static_cast<int>(cut));
    }
    return Acceptable;
  }
};

constexpr StageGroup kParamsA[] = {
    {varnel::Stage::Csg, "GroupBox1", " CSG ", QRect(2, 0, 214, 410)},
    {varnel::Stage::Bsp, "GroupBox2", " BSP ", QRect(219, 0, 196, 410)},
    {varnel::Stage::Vis, "GroupBox3", " VIS ", QRect(418, 0, 196, 410)},
};
constexpr StageGroup kParamsB[] = {
    {varnel::Stage::Rad, "GroupBox4", " RAD ", QRect(4, 0, 300, 401)},
};

}  // namespace

MainWindow::MainWindow(std::vector<std::string> args, DesktopHosts hosts, FirstPage first_page,
                       std::function<void()> before_text)
    : args_(std::move(args)), before_text_(std::move(before_text)) {
  setObjectName(QStringLiteral("formMain"));
  setWindowTitle(QStringLiteral("VARNEL"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  // The first size is the smallest; made larger, the pages grow with it.
  setMinimumSize(kFirstSize);
  resize(kFirstSize);

  own_prompts_ = std::make_unique<QtPrompts>(this);
  own_dialogs_ = std::make_unique<QtDialogs>(this);
  prompts_ = hosts.prompts ? hosts.prompts : own_prompts_.get();
  // A launch that fails is told in the error box, and VARNEL runs on.
  if (!hosts.shell)
    own_shell_ = varnel::CreateReportingLauncher(
        [this](const std::string& message) { prompts_->ShowError(message); });
  timer_ = std::make_unique<QtVersionTimer>(this);
  guard_ = std::make_unique<ActionGuard>(*prompts_);
  save_watcher_ = std::make_unique<QtSaveWatcher>(
      [this] { (*guard_)([this] { document_->LevelFileChanged(); }); },
      [this] { (*guard_)([this] { document_->SaveWaitOver(); }); });
  document_ = std::make_unique<varnel::LevelDocument>(
      *prompts_, hosts.dialogs ? *hosts.dialogs : *own_dialogs_,
      hosts.shell ? *hosts.shell : *own_shell_, *timer_, *save_watcher_);
  connect(timer_->timer(), &QTimer::timeout, this,
          [this] { (*guard_)([this] { document_->VersionTimerTicked(); }); });
  settings_quiet_ = std::make_unique<QtVersionTimer>(this, "timerSettings");
  document_->WriteSettingsOnChange(*settings_quiet_);
  connect(settings_quiet_->timer(), &QTimer::timeout, this,
          [this] { (*guard_)([this] { document_->SettingsQuietOver(); }); });
  if (first_page == FirstPage::AtOnce) BuildFirstPage();
}

void MainWindow::BuildFirstPage() {
  if (files_) return;
  if (before_text_) std::exchange(before_text_, nullptr)();
  SetUpFace();
  auto* page_panel = new QFrame(this);
  page_panel_ = page_panel;
  page_panel->setObjectName(QStringLiteral("pnlPage"));
  page_panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  page_panel->setGeometry(6, 4, 621, 445);
  pages_ = new QTabWidget(page_panel);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  pages_->setTabPosition(QTabWidget::South);
  pages_->setGeometry(1, 1, 619, 443);
  struct Tab {
    const char* name;
    const char* caption;
  };
  // Alt and the underlined letter turns to a page; the pages' own mnemonics
  // leave these letters free.
  constexpr Tab kTabs[] = {{"tabFiles", "&Files"},
                           {"tabParams", "Params &A"},
                           {"tabRAD", "Params &B"},
                           {"tabBAT", ".BA&T"}};
  QWidget* tabs[4];
  for (int i = 0; i < 4; ++i) {
    tabs[i] = new QWidget;
    tabs[i]->setObjectName(QString::fromLatin1(kTabs[i].name));
    pages_->addTab(tabs[i], QString::fromLatin1(kTabs[i].caption));
  }
  files_ = std::make_unique<FilesPage>(tabs[0], *document_, *guard_);
  connect(files_->closeButton(), &QAbstractButton::clicked, this, &QWidget::close);
  SetUpKeys();
  // The first field takes the keys when the window opens.
  files_->fieldWidget(varnel::LevelField::Map)->setFocus();
  pages_->setCurrentIndex(0);
  single_line_ = new SingleLine(this);
  PrepareEdits(tabs[0]);
  // The other pages are built once the window is on screen, before the user can
  // reach them, or as soon as one of them is turned to.
  std::copy(tabs + 1, tabs + 4, later_pages_);
  AfterFirstPicture(this, [this] { (*guard_)([this] { BuildLaterPages(); }); });
  connect(pages_, &QTabWidget::currentChanged, this,
          [this] { (*guard_)([this] { BuildLaterPages(); }); });
  // Made after the window was shown: it shows with the next picture.
  if (isVisible()) page_panel->show();
  FitPages();
}

void MainWindow::FitPages() {
  if (!files_) return;
  const int dx = width() - kFirstSize.width();
  const int dy = height() - kFirstSize.height();
  // At the first size the pages stand as they were built.
  if (QSize(dx, dy) == fitted_ && (!params_a_ || later_fitted_)) return;
  fitted_ = QSize(dx, dy);
  later_fitted_ = params_a_ != nullptr;
  page_panel_->setGeometry(6, 4, 621 + dx, 445 + dy);
  pages_->setGeometry(1, 1, 619 + dx, 443 + dy);
  files_->Fit(dx, dy);
  if (params_a_) {
    params_a_->Fit(dx, dy);
    params_b_->Fit(0, dy);
    lights_->Fit(dx, dy);
  }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FitPages();
}

// The window's size and place when it closed, kept beside the settings file
// (which stays as it is); a first run opens at the first size.
namespace {
QString PlaceFile(const std::string& files_dir) {
  return QDir(ToQ(files_dir)).filePath(QStringLiteral("window.ini"));
}
}  // namespace

void MainWindow::RestorePlace() {
  // The first run has none: nothing is read then.
  if (document_->files_dir().empty() || !QFile::exists(PlaceFile(document_->files_dir()))) return;
  const QSettings kept(PlaceFile(document_->files_dir()), QSettings::IniFormat);
  const QByteArray place = kept.value(QStringLiteral("place")).toByteArray();
  if (!place.isEmpty()) restoreGeometry(place);
}

void MainWindow::KeepPlace() {
  if (document_->files_dir().empty()) return;
  QSettings kept(PlaceFile(document_->files_dir()), QSettings::IniFormat);
  kept.setValue(QStringLiteral("place"), saveGeometry());
}

MainWindow::~MainWindow() = default;

void MainWindow::SetUpKeys() {
  // Tab stays on the page; Ctrl+Tab and Ctrl+Shift+Tab turn the pages.
  pages_->tabBar()->setFocusPolicy(Qt::NoFocus);
  const auto turn = [this](int by) {
    pages_->setCurrentIndex((pages_->currentIndex() + by + pages_->count()) % pages_->count());
  };
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this), &QShortcut::activated, this,
          [turn] { turn(1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), this),
          &QShortcut::activated, this, [turn] { turn(-1); });
  connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), this),
          &QShortcut::activated, this, [turn] { turn(-1); });
  // F9, as level editors run a map, and Ctrl+Enter compile from any page.
  for (const QKeySequence& keys :
       {QKeySequence(Qt::Key_F9), QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
    connect(new QShortcut(keys, this), &QShortcut::activated, this,
            [this] { (*guard_)([this] { document_->Compile(); }); });
  }
}

void MainWindow::SetUpFace() {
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
  if (!families.isEmpty()) f.setFamilies(families);
  f.setPixelSize(11);
  // The application's face too: widgets set up text in it before they take
  // the window's, and a second face costs a font search and glyphs of its own.
  QApplication::setFont(f);
  setFont(f);
}

void MainWindow::PrepareEdits(QWidget* root) {
  for (QLineEdit* edit : root->findChildren<QLineEdit*>()) {
    edit->setValidator(single_line_);
    edit->setMaxLength(std::numeric_limits<int>::max());  // no limit to cut a value
  }
}

void MainWindow::BuildLaterPages() {
  if (params_a_) return;
  params_a_ = std::make_unique<StageOptionsPage>(later_pages_[0], kParamsA, *document_, *guard_);
  params_b_ = std::make_unique<StageOptionsPage>(later_pages_[1], kParamsB, *document_, *guard_);
  lights_ = std::make_unique<LinesEditor>(later_pages_[1], LinesEditor::Text::Lights, *document_,
                                          *guard_);
  batch_ =
      std::make_unique<LinesEditor>(later_pages_[2], LinesEditor::Text::Batch, *document_, *guard_);
  for (QWidget* page : later_pages_) {
    // A page on screen already (turned to before it was built) shows what was
    // put on it only when told to.
    if (page->isVisible()) {
      for (QWidget* w : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->show();
    }
    PrepareEdits(page);
    ReachByKeyboard(page);
    const QList<QWidget*> controls = page->findChildren<QWidget*>();
    MarkMnemonics(controls, QStringLiteral("FABT"));
    // Laid out and styled now, as the first page was when the window was shown.
    page->ensurePolished();
    for (QWidget* w : page->findChildren<QWidget*>()) w->ensurePolished();
  }
  FitPages();
}

void MainWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!shown_) {
    shown_ = true;
    if (files_) {
      (*guard_)([this] { document_->Open(args_); });
      RestorePlace();
    } else {
      // The window is mapped without its first page, which would need the
      // fonts first: the page is built and the settings loaded straight
      // after, before the window's first picture.
      QTimer::singleShot(0, this, [this] {
        BuildFirstPage();
        (*guard_)([this] { document_->Open(args_); });
        RestorePlace();
      });
    }
    // With -auto the compile, and any question it asks, comes once the window
    // is on screen: never a lone box before it.
    AfterFirstPicture(
        this, [this] { (*guard_)([this] { document_->CompileIfAuto(); }); },
        std::chrono::seconds(2));
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!closed_) {
    closed_ = true;
    KeepPlace();
    (*guard_)([this] { document_->Close(); });
  }
  event->accept();
}
