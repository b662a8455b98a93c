#include "app/console/console_window.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/console/console_desktop.h"
#include "app/console/leak_view.h"
#include "app/console/output_view.h"
#include "app/console/queue_panel.h"
#include "app/console/report_panel.h"
#include "app/qt_text.h"
#include "app/widget_style.h"
#include "compile/compile_report.h"
#include "compile/console_args.h"
#include "compile/entity_compile.h"
#include "compile/problem_text.h"
#include "compile/shell_launch.h"
#include "compile/step_times.h"
#include "platform/platform.h"
#include "platform/user_folder.h"
#include "settings/ini_file.h"

namespace {

using varnel::OutputKind;
using varnel::StepState;

using output_colours::kError;
using output_colours::kLeak;
using output_colours::kWarning;
const QColor kDone(0x3a, 0x9a, 0x4a);

constexpr int kRefreshMs = 100;     // the view repaints at most ten times a second
constexpr int kQueuePollMs = 1000;  // the queue folder is looked at once a second

}  // namespace

ConsoleWindow::ConsoleWindow(const std::string& batch_path, QWidget* parent)
    : QWidget(parent), batch_path_(batch_path) {
  setObjectName(QStringLiteral("formConsole"));
  SetTitle(QStringLiteral("Waiting"));
  resize(980, 560);

  status_ = new QLabel(QStringLiteral("Waiting"), this);
  status_->setObjectName(QStringLiteral("lblStatus"));
  QFont big = status_->font();
  big.setPointSizeF(big.pointSizeF() * 1.3);
  big.setBold(true);
  status_->setFont(big);

  compile_note_ = new QLabel(this);
  compile_note_->setObjectName(QStringLiteral("lblCompile"));
  compile_note_->setWordWrap(true);
  compile_note_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  compile_note_->hide();

  game_folder_ = new QLabel(this);
  game_folder_->setObjectName(QStringLiteral("lblGameFolder"));
  game_folder_->setWordWrap(true);
  game_folder_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  game_folder_->hide();

  leak_ = new QLabel(this);
  leak_->setObjectName(QStringLiteral("lblLeak"));
  leak_->setWordWrap(true);
  leak_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  leak_->setStyleSheet(
      QStringLiteral("QLabel { background: #f3e6ff; color: #3d155f; "
                     "border: 1px solid #b58ad6; padding: 6px; }"));
  leak_->hide();
  show_leak_ = new QPushButton(QStringLiteral("Show Leak"), this);
  show_leak_->setObjectName(QStringLiteral("btnShowLeak"));
  show_leak_->setToolTip(
      QStringLiteral("The level from above, the front and the side, with the "
                     "leak's path and the hole it leaves by"));
  show_leak_->hide();

  steps_ = new QTreeWidget(this);
  steps_->setObjectName(QStringLiteral("listSteps"));
  steps_->setHeaderLabels({QStringLiteral("Step"), QStringLiteral("State")});
  steps_->setRootIsDecorated(false);
  steps_->setAccessibleName(QStringLiteral("Steps"));
  steps_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  steps_->header()->setStretchLastSection(true);
  steps_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("All output"), QString()}));
  steps_->setCurrentItem(steps_->topLevelItem(0));

  output_ = new OutputView(this);
  output_->setObjectName(QStringLiteral("memoOutput"));
  output_->setAccessibleName(QStringLiteral("Output"));

  report_ = new ReportPanel(this);
  report_->hide();
  report_status_ = new QLabel(this);
  report_status_->setObjectName(QStringLiteral("lblReportStatus"));
  report_status_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto* right = new QSplitter(Qt::Vertical, this);
  right->addWidget(output_);
  right->addWidget(report_);
  right->setStretchFactor(0, 1);

  problems_ =
      MakeTable(this, QStringLiteral("listProblems"),
                {QStringLiteral("Problem"), QStringLiteral("Step"), QStringLiteral("#")}, 0);
  problems_->setAccessibleName(QStringLiteral("Problems"));
  problem_text_ = new QLabel(QStringLiteral("No problems so far."), this);
  problem_text_->setObjectName(QStringLiteral("lblProblem"));
  problem_text_->setAccessibleName(QStringLiteral("Problem"));
  problem_text_->setWordWrap(true);
  problem_text_->setAlignment(Qt::AlignTop | Qt::AlignLeft);
  problem_text_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  problem_text_->setMargin(4);
  show_on_level_ = new QPushButton(QStringLiteral("Show on Level"), this);
  show_on_level_->setObjectName(QStringLiteral("btnShowOnLevel"));
  show_on_level_->setToolTip(
      QStringLiteral("The level from above, the front and the side, with the brush or the "
                     "position the tool names"));
  show_on_level_->setEnabled(false);
  // A problem's text scrolls where the panel is short.
  auto* problem_scroll = new QScrollArea(this);
  problem_scroll->setObjectName(QStringLiteral("scrollProblem"));
  problem_scroll->setWidget(problem_text_);
  problem_scroll->setWidgetResizable(true);
  problem_scroll->setFrameShape(QFrame::NoFrame);
  problem_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* problem_box = new QWidget(this);
  auto* problem_layout = new QVBoxLayout(problem_box);
  problem_layout->setContentsMargins(0, 0, 0, 0);
  problem_layout->addWidget(problems_, 1);
  problem_layout->addWidget(problem_scroll, 1);
  problem_layout->addWidget(show_on_level_, 0, Qt::AlignRight);
  queue_panel_ = new QueuePanel(this);
  queue_panel_->hide();
  auto* left = new QSplitter(Qt::Vertical, this);
  left->addWidget(queue_panel_);
  left->addWidget(steps_);
  left->addWidget(problem_box);
  left->setStretchFactor(0, 0);
  left->setStretchFactor(2, 1);

  auto* split = new QSplitter(this);
  split->addWidget(left);
  split->addWidget(right);
  split->setStretchFactor(1, 1);
  split->setSizes({330, 650});

  counts_ = new QLabel(this);
  counts_->setObjectName(QStringLiteral("lblCounts"));
  next_error_ = new QPushButton(QStringLiteral("Next Error"), this);
  next_error_->setObjectName(QStringLiteral("btnNextError"));
  next_error_->setToolTip(QStringLiteral("Show the next error or leak line (F8)"));
  new QShortcut(QKeySequence(Qt::Key_F8), this, this, &ConsoleWindow::NextError);
  save_ = new QPushButton(QStringLiteral("Save Output…"), this);
  save_->setObjectName(QStringLiteral("btnSave"));
  stop_ = new QPushButton(QStringLiteral("Stop"), this);
  stop_->setObjectName(QStringLiteral("btnStop"));
  stop_->setEnabled(false);
  play_ = new QPushButton(QStringLiteral("Play"), this);
  play_->setObjectName(QStringLiteral("btnPlay"));
  play_->setToolTip(QStringLiteral("Start the game on the level (Enter)"));
  play_->hide();
  auto* close_button = new QPushButton(QStringLiteral("Close"), this);
  close_button->setObjectName(QStringLiteral("btnClose"));
  keep_going_ = new QCheckBox(QStringLiteral("Keep going after a failure"), this);
  keep_going_->setObjectName(QStringLiteral("chkKeepGoing"));
  keep_going_->setToolTip(
      QStringLiteral("Off: after a step fails or finds a leak, the later steps and the COPY "
                     "lines do not run, so a broken level never replaces a good one in the "
                     "game folder"));
  notify_ = new QCheckBox(QStringLiteral("Notify when done"), this);
  notify_->setObjectName(QStringLiteral("chkNotify"));
  notify_->setChecked(true);
  notify_->setToolTip(
      QStringLiteral("When the compile ends while this window is not in front, a desktop "
                     "notification says how it went and the taskbar entry asks for attention"));
  progress_ = new ProgressRow(this);

  find_ = new QLineEdit(this);
  find_->setObjectName(QStringLiteral("edFind"));
  find_->setPlaceholderText(QStringLiteral("Find in the output"));
  find_->setAccessibleName(QStringLiteral("Find in the output"));
  find_->setToolTip(QStringLiteral("Ctrl+F; Enter finds the next line that holds the text"));
  find_->setClearButtonEnabled(true);
  find_->hide();

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(counts_, 1);
  buttons->addWidget(find_);
  buttons->addWidget(keep_going_);
  buttons->addWidget(notify_);
  buttons->addWidget(next_error_);
  buttons->addWidget(save_);
  buttons->addWidget(stop_);
  buttons->addWidget(play_);
  buttons->addWidget(close_button);
  auto* layout = new QVBoxLayout(this);
  auto* status_row = new QHBoxLayout;
  status_row->addWidget(status_, 1);
  status_row->addWidget(report_status_);
  layout->addLayout(status_row);
  layout->addWidget(compile_note_);
  layout->addWidget(game_folder_);
  layout->addWidget(progress_);
  auto* leak_row = new QHBoxLayout;
  leak_row->addWidget(leak_, 1);
  leak_row->addWidget(show_leak_);
  layout->addLayout(leak_row);
  layout->addWidget(split, 1);
  layout->addLayout(buttons);

  connect(stop_, &QPushButton::clicked, this, &ConsoleWindow::Stop);
  connect(play_, &QPushButton::clicked, this, &ConsoleWindow::Play);
  // Enter finds in the find field, and elsewhere plays once Play is offered.
  for (int key : {Qt::Key_Return, Qt::Key_Enter})
    new QShortcut(QKeySequence(key), this, this, [this] {
      if (find_->hasFocus())
        FindNext();
      else if (CanPlay())
        Play();
    });
  new QShortcut(QKeySequence::Find, this, this, [this] {
    find_->show();
    find_->setFocus();
    find_->selectAll();
  });
  // Escape leaves the find field, and else closes the window: a running
  // compile is asked about first, as the window's close asks.
  new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] {
    if (find_->hasFocus()) {
      find_->hide();
      output_->setFocus();
      return;
    }
    close();
  });
  connect(close_button, &QPushButton::clicked, this, &QWidget::close);
  connect(next_error_, &QPushButton::clicked, this, &ConsoleWindow::NextError);
  connect(save_, &QPushButton::clicked, this, &ConsoleWindow::SaveOutputAs);
  connect(show_leak_, &QPushButton::clicked, this, &ConsoleWindow::ShowLeak);
  connect(keep_going_, &QCheckBox::toggled, this, &ConsoleWindow::SetKeepGoing);
  connect(notify_, &QCheckBox::toggled, this, &ConsoleWindow::SetNotify);
  connect(report_, &ReportPanel::warnPercentChanged, this, &ConsoleWindow::KeepWarnPercent);
  queue_poll_.setInterval(kQueuePollMs);
  connect(&queue_poll_, &QTimer::timeout, this, &ConsoleWindow::TakeQueued);
  active_ = [this] { return isActiveWindow(); };
  connect(show_on_level_, &QPushButton::clicked, this, &ConsoleWindow::ShowOnLevel);
  connect(problems_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) SelectProblem(problems_->indexOfTopLevelItem(item));
  });
  connect(steps_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item) ShowStep(steps_->indexOfTopLevelItem(item) - 1);
  });

  // The view follows the end until the user scrolls away from it, and again once
  // the user scrolls back to it. The bar's range grows after each layout, so the
  // view is moved when the range changes, not only when text is added.
  QScrollBar* bar = output_->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this, [this, bar](int value) {
    if (!scrolling_) follow_ = value >= bar->maximum();
  });
  connect(bar, &QScrollBar::rangeChanged, this, [this] { FollowEnd(); });

  refresh_.setInterval(kRefreshMs);
  connect(&refresh_, &QTimer::timeout, this, &ConsoleWindow::Refresh);

  ask_stop_ = [this] {
    return QMessageBox::question(this, windowTitle(),
                                 QStringLiteral("The compile is still running. Stop it and "
                                                "close the window?")) == QMessageBox::Yes;
  };
}

ConsoleWindow::~ConsoleWindow() {
  if (worker_.joinable()) {
    runner_->Stop();
    worker_.join();
  }
  // Closed before the end: the running compile and those waiting run no more.
  EndCompiling(false);
  for (std::size_t i = current_ + 1; i < levels_.size(); ++i) {
    std::vector<std::string> args = levels_[i].job.options;
    args.push_back(levels_[i].job.batch_path);
    if (const std::optional<varnel::ConsoleArgs> parsed = varnel::ParseConsoleArgs(args))
      if (!parsed->compiling.empty()) varnel::FinishCompiledFrom(parsed->compiling, false);
  }
}

void ConsoleWindow::SetCompile(const std::string& why, const std::string& compiling) {
  compiling_ = compiling;
  compile_note_->setText(ToQ(why));
  compile_note_->setVisible(!why.empty());
}

QString ConsoleWindow::compile_note() const {
  return compile_note_->text();
}

void ConsoleWindow::EndCompiling(bool succeeded) {
  if (compiling_.empty()) return;
  const std::string problem = varnel::FinishCompiledFrom(compiling_, succeeded);
  compiling_.clear();
  if (problem.empty()) return;
  compile_note_->setText(compile_note_->text() + QStringLiteral("\n") + ToQ(problem));
  compile_note_->show();
}

void ConsoleWindow::SetTitle(const QString& state) {
  const QString name = level_.isEmpty() ? ToQ(platform::ExtractFileName(batch_path_)) : level_;
  const QString percent =
      title_percent_ ? QStringLiteral("%1% – ").arg(*title_percent_) : QString();
  setWindowTitle(percent + name + QStringLiteral(" – ") + state +
                 QStringLiteral(" – VARNEL compile"));
}

void ConsoleWindow::SetGame(const varnel::GameStart& game, bool play_when_done,
                            varnel::ShellLauncher* launcher) {
  game_ = game;
  play_when_done_ = play_when_done;
  launcher_ = launcher;
}

bool ConsoleWindow::CanPlay() const {
  return game_ && play_->isVisibleTo(this);
}

void ConsoleWindow::Play() {
  if (!CanPlay()) return;
  if (!launcher_) {
    // A game that cannot be started says why, as HALF-LIFE does in the window.
    own_launcher_ = varnel::CreateReportingLauncher([this](const std::string& message) {
      QMessageBox::warning(this, windowTitle(), ToQ(message));
    });
    launcher_ = own_launcher_.get();
  }
  launcher_->ShellLaunch(game_->program, game_->parameters, game_->folder, varnel::kShowNormal);
}

void ConsoleWindow::Start() {
  QueuedLevel first;
  first.job.batch_path = batch_path_;  // run in the console's own folder
  try {
    first.job.batch = platform::ReadFileBytes(batch_path_);
  } catch (const platform::FileError& e) {
    Finish(ToQ(e.what()), false);
    return;
  }
  first.name = ToQ(platform::ExtractFileName(batch_path_));
  levels_.insert(levels_.begin(), std::move(first));
  queue_panel_->Add(levels_.front().name, 0);
  RunLevel(0);
  if (queue_folder_) {
    queue_poll_.start();
    TakeQueued();
  }
}

void ConsoleWindow::Refresh() {
  if (!feed_) return;
  const varnel::ConsoleUpdate update = feed_->Take(varnel::BatchClock::now());
  ShowOutput();
  ShowSteps(update);
  // The report as soon as BSP has written the level.
  if (!bsp_reported_ && std::any_of(update.steps.begin(), update.steps.end(), [](const auto& s) {
        return s.step.name == "BSP" && s.state == StepState::kDone;
      }))
    ShowReport(false);

  QStringList counts;
  const auto count = [&](int n, const char* one, const char* many, const QColor& colour) {
    counts << QStringLiteral("<span style=\"color:%1\">&#9632;</span> %2 %3")
                  .arg(colour.name())
                  .arg(n)
                  .arg(QString::fromLatin1(n == 1 ? one : many));
  };
  count(update.errors, "error", "errors", kError.darker(130));
  count(update.warnings, "warning", "warnings", kWarning.darker(130));
  count(update.leaks, "leak", "leaks", kLeak.darker(130));
  counts_->setText(counts.join(QStringLiteral("&nbsp;&nbsp;&nbsp;")));
  next_error_->setEnabled(update.errors + update.leaks > 0);

  if (!update.leak_advice.empty()) {
    leak_->setText(ToQ(update.leak_advice));
    leak_->show();
    leak_entity_ = update.leak_entity;
    pointfile_ = update.pointfile;
    show_leak_->setVisible(!pointfile_.empty());
  }
  if (update.problems_changed != problems_changed_) {
    problems_changed_ = update.problems_changed;
    ShowProblems();
  }
  const QString status =
      stopping_ && !update.finished ? QStringLiteral("Stopping…") : ToQ(update.status);
  ShowProgress(update);
  if (update.finished) {
    if (worker_.joinable()) worker_.join();
    if (!finished_ && current_ < levels_.size()) {
      KeepTimes(update);
      levels_[current_].word =
          levels_[current_].name + QStringLiteral(": ") +
          (update.succeeded ? QStringLiteral("finished in %1, %2 error%3")
                                  .arg(ToQ(varnel::FormatDuration(varnel::BatchClock::now() -
                                                                  levels_[current_].started)))
                                  .arg(update.errors)
                                  .arg(update.errors == 1 ? QString() : QStringLiteral("s"))
                            : status);
    }
    Finish(status, update.succeeded);
    return;
  }
  status_->setText(status);
  SetTitle(status);
}

void ConsoleWindow::ShowOutput() {
  output_->Show(feed_.get(), feed_->Span(shown_step_));
  FollowEnd();
}

void ConsoleWindow::ShowSteps(const varnel::ConsoleUpdate& update) {
  const auto now = varnel::BatchClock::now();
  for (std::size_t i = 0; i < update.steps.size(); ++i) {
    QTreeWidgetItem* item = steps_->topLevelItem(int(i) + 1);
    if (!item) break;
    const auto& step = update.steps[i];
    item->setText(1, ToQ(varnel::StepWords(step, now)));
    QColor colour = palette().color(QPalette::Text);
    if (step.state == StepState::kFailed) colour = kError.darker(140);
    if (step.state == StepState::kDone) colour = kDone;
    if (step.state == StepState::kWaiting || step.state == StepState::kSkipped)
      colour = palette().color(QPalette::PlaceholderText);
    if (step.leaks > 0) colour = kLeak.darker(150);
    if (step.leaks > 0 && !steps_->itemWidget(item, 2)) {
      // The step that leaked opens the leak view from its row too.
      steps_->setColumnCount(3);
      steps_->headerItem()->setText(2, QString());
      steps_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
      auto* show = new QToolButton(steps_);
      show->setObjectName(QStringLiteral("btnStepShowLeak"));
      show->setText(QStringLiteral("Show Leak"));
      show->setAutoRaise(true);
      connect(show, &QToolButton::clicked, this, &ConsoleWindow::ShowLeak);
      steps_->setItemWidget(item, 2, show);
    }
    item->setForeground(1, colour);
    QFont font = item->font(0);
    font.setBold(step.state == StepState::kRunning);
    item->setFont(0, font);
    item->setFont(1, font);
  }
}

void ConsoleWindow::ShowStep(int step) {
  shown_step_ = step;
  if (!feed_) return;
  output_->Reset();
  follow_ = true;
  ShowOutput();
}

void ConsoleWindow::FollowEnd() {
  if (!follow_) return;
  QScrollBar* bar = output_->verticalScrollBar();
  scrolling_ = true;
  bar->setValue(bar->maximum());
  scrolling_ = false;
}

void ConsoleWindow::SetReport(const std::string& files_dir, std::optional<int> warn_percent) {
  files_dir_ = files_dir;
  // A share on the command line wins over the one kept.
  if (warn_percent) report_->SetWarnPercent(*warn_percent);
  if (files_dir.empty() || queue_folder_) return;
  queue_folder_ = std::make_unique<varnel::QueueFolder>(varnel::QueueFolder::In(files_dir));
  try {
    const varnel::IniFile settings = varnel::IniFile::Load(ConsoleSettingsPath());
    notify_->setChecked(settings.ReadBool("console", "notify", true));
    if (!warn_percent) {
      // A share the box cannot show is taken for damage: the default then.
      const int kept = settings.ReadInteger("console", "warn", varnel::map::kDefaultWarnPercent);
      report_->SetWarnPercent(kept >= ReportPanel::kLeastWarnPercent && kept <= 100
                                  ? kept
                                  : varnel::map::kDefaultWarnPercent);
    }
  } catch (const platform::FileError&) {
    // Unreadable: the boxes keep their defaults; a change is still tried.
  }
}

QString ConsoleWindow::report_status() const {
  return report_status_->text();
}

void ConsoleWindow::ShowReport(bool at_end) {
  bsp_reported_ = true;
  const std::string bsp = varnel::CompiledBsp(plan_);
  if (bsp.empty()) return;  // a batch without BSP leaves no level to report on
  const std::string level = varnel::ReportLevelName(bsp);
  const varnel::ReportFiles files{
      bsp, platform::ExtractFilePath(platform::ExpandFileName(batch_path_)),
      files_dir_.empty() ? std::string() : varnel::HistoryPath(files_dir_, level),
      report_->warn_percent()};
  try {
    const varnel::map::LevelReport report = varnel::ReportLevel(files);
    report_->Show(report, at_end ? QStringLiteral("after the run") : QStringLiteral("after BSP"));
    report_status_->setText(ToQ(report.Status()));
    fullest_ = report.rows.front();
    MarkReportStatus();
    if (at_end && !files.history.empty()) {
      const std::string problem = varnel::KeepFigures(report, files.history);
      if (!problem.empty()) report_->ShowProblem(ToQ(problem));
    }
  } catch (const std::exception& e) {
    report_->ShowProblem(ToQ(bsp + ": " + e.what()));
    report_status_->clear();
    fullest_.reset();
    MarkReportStatus();
  }
}

void ConsoleWindow::MarkReportStatus() {
  const varnel::map::RowState state = fullest_
                                          ? varnel::map::StateAt(*fullest_, report_->warn_percent())
                                          : varnel::map::RowState::kFine;
  report_status_->setStyleSheet(
      state == varnel::map::RowState::kFine
          ? QString()
          : QStringLiteral("QLabel { color: %1; font-weight: bold; }")
                .arg((state == varnel::map::RowState::kPassed ? kError : kWarning)
                         .darker(150)
                         .name()));
}

void ConsoleWindow::Finish(const QString& status, bool succeeded) {
  // A refresh after the end sees the end again: its report, figures and Play
  // come once.
  if (finished_) return;
  finished_ = true;
  succeeded_ = succeeded;
  refresh_.stop();
  if (succeeded) ShowReport(true);
  if (feed_) {
    const std::vector<std::string> words =
        feed_->GameFolderWords(current_ < levels_.size() ? levels_[current_].job.folder : "");
    QStringList lines;
    for (const std::string& line : words) lines << ToQ(line);
    game_folder_->setText(lines.join(QLatin1Char('\n')));
    game_folder_->setVisible(!words.empty());
  }
  // The problems list says what the tools reported once they have ended.
  if (shown_problems_.empty())
    problem_text_->setText(
        succeeded ? QStringLiteral("No problems.")
                  : QStringLiteral("The tools reported no problems; the steps say what ended "
                                   "the run."));
  title_percent_.reset();
  status_->setText(status);
  // A screen reader tells the end of the run without the user looking for it.
  QAccessibleEvent announce(status_, QAccessible::Alert);
  QAccessible::updateAccessibility(&announce);
  SetTitle(status);
  stop_->setEnabled(false);
  EndCompiling(succeeded);
  if (LevelFinished(status, succeeded)) return;
  // Only a run in which every step succeeded leads into the game.
  if (succeeded && game_) {
    play_->show();
    play_->setFocus();
    if (play_when_done_) Play();
  }
  TellDone();
  emit finished();
}

QString ConsoleWindow::output() const {
  return output_->toPlainText();
}

QString ConsoleWindow::game_folder_words() const {
  return game_folder_->isVisibleTo(this) ? game_folder_->text() : QString();
}

QString ConsoleWindow::status() const {
  return status_->text();
}

void ConsoleWindow::Stop() {
  if (!running() || stopping_) return;
  stopping_ = true;
  stop_->setEnabled(false);
  runner_->Stop();
  Refresh();
}

void ConsoleWindow::SetKeepGoing(bool keep_going) {
  keep_going_on_ = keep_going;
  if (keep_going_->isChecked() != keep_going) keep_going_->setChecked(keep_going);
  if (feed_) feed_->SetStopAtFailure(!keep_going);
}

void ConsoleWindow::ShowProblems() {
  shown_problems_ = feed_->Problems();
  for (std::size_t i = 0; i < shown_problems_.size(); ++i) {
    const varnel::Problem& p = shown_problems_[i];
    QTreeWidgetItem* item = problems_->topLevelItem(int(i));
    if (!item) {
      item = new QTreeWidgetItem(problems_);
      const QColor colour = p.severity == varnel::Severity::kLeak      ? kLeak.darker(150)
                            : p.severity == varnel::Severity::kWarning ? kWarning.darker(150)
                                                                       : kError.darker(140);
      item->setForeground(0, colour);
      item->setToolTip(0, ToQ(p.line));
    }
    item->setText(0, ToQ(p.Title()));
    item->setText(1, ToQ(p.step_name));
    item->setText(2, QString::number(p.count));
  }
  if (problems_->currentItem())
    SelectProblem(problems_->indexOfTopLevelItem(problems_->currentItem()));
  else if (!shown_problems_.empty())
    problem_text_->setText(
        QStringLiteral("Select a problem to read what it means and what to do."));
}

void ConsoleWindow::SelectProblem(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= shown_problems_.size()) return;
  const varnel::Problem& p = shown_problems_[static_cast<std::size_t>(index)];
  QString text = QStringLiteral("<b>%1</b>").arg(ToQ(p.Title()).toHtmlEscaped());
  text += QStringLiteral(" – %1, %2 time(s)<br>")
              .arg(ToQ(varnel::SeverityName(p.severity)))
              .arg(p.count);
  if (p.message) {
    text += ToQ(p.message->meaning).toHtmlEscaped() + QStringLiteral("<br><b>To do:</b> ") +
            ToQ(p.message->todo).toHtmlEscaped();
  } else {
    text += QStringLiteral("A line the tool printed that VARNEL has no explanation for.");
  }
  if (!p.tool_description.empty() || !p.tool_howto.empty())
    text += QStringLiteral("<br><i>The tool: %1 %2</i>")
                .arg(ToQ(p.tool_description).toHtmlEscaped(), ToQ(p.tool_howto).toHtmlEscaped());
  if (!p.place.empty())
    text += QStringLiteral("<br><b>Where:</b> ") + ToQ(p.place.Text()).toHtmlEscaped();
  if (p.message && p.message->id == "texture-missing") {
    const std::string folder = platform::ExtractFilePath(platform::ExpandFileName(batch_path_));
    const std::vector<std::string> wads = varnel::WadsSearched(LevelMap(), folder);
    text += QStringLiteral("<br><b>WADs searched:</b> ");
    text += wads.empty() ? QStringLiteral("none (the level's \"wad\" key is empty)")
                         : ToQ(platform::JoinLines(wads))
                               .trimmed()
                               .toHtmlEscaped()
                               .replace(QLatin1Char('\n'), QStringLiteral("; "));
  }
  problem_text_->setText(text);
  show_on_level_->setEnabled(p.place.OnLevel() || IsShownLeak(p));
  // The problem's first line, in the whole output.
  if (shown_step_ != -1) steps_->setCurrentItem(steps_->topLevelItem(0));
  output_->SelectLine(p.first_line);
  follow_ = false;
}

std::string ConsoleWindow::LevelMap() const {
  if (!feed_) return {};
  const std::string level = feed_->LevelPath();
  if (level.empty()) return {};
  // Relative names count from the folder the batch runs in.
  const std::string folder = platform::ExtractFilePath(platform::ExpandFileName(batch_path_));
  const bool relative =
      !level.starts_with('/') && !(level.size() > 1 && level[1] == ':') && !level.starts_with('\\');
  return (relative ? folder : std::string()) + level + ".map";
}

void ConsoleWindow::ShowOnLevel() {
  QTreeWidgetItem* item = problems_->currentItem();
  if (!item) return;
  const int index = problems_->indexOfTopLevelItem(item);
  if (index < 0 || static_cast<std::size_t>(index) >= shown_problems_.size()) return;
  const varnel::Problem& p = shown_problems_[static_cast<std::size_t>(index)];
  // A leak is shown with its path and its hole.
  if (IsShownLeak(p)) {
    ShowLeak();
    return;
  }
  if (!p.place.OnLevel()) return;
  if (level_view_) level_view_->close();
  LevelMark mark{p.place.entity, p.place.brush, p.place.position, p.Title(), p.line};
  level_view_ = new LeakView(LevelMap(), std::move(mark), this);
  level_view_->setAttribute(Qt::WA_DeleteOnClose);
  level_view_->Load();
  level_view_->show();
  level_view_->raise();
  level_view_->activateWindow();
}

void ConsoleWindow::NextError() {
  if (!feed_) return;
  if (QTreeWidgetItem* item = problems_->currentItem()) {
    const int index = problems_->indexOfTopLevelItem(item);
    if (shown_step_ != -1) steps_->setCurrentItem(steps_->topLevelItem(0));
    if (const auto line = feed_->NextProblemLine(std::size_t(index), output_->cursor())) {
      output_->SelectLine(*line);
      follow_ = false;
    }
    return;
  }
  if (const auto line = feed_->NextError(shown_step_, output_->cursor())) {
    output_->SelectLine(*line);
    follow_ = false;
  }
}

bool ConsoleWindow::SaveOutput(const QString& path) {
  if (!feed_) return false;
  try {
    feed_->SaveTo(FromQ(path));
    return true;
  } catch (const platform::FileError& e) {
    QMessageBox::warning(this, windowTitle(), ToQ(e.what()));
    return false;
  }
}

void ConsoleWindow::SaveOutputAs() {
  const QString base = level_.isEmpty() ? QStringLiteral("compile") : level_;
  const QString path = QFileDialog::getSaveFileName(
      this, QStringLiteral("Save Output"), base + QStringLiteral("-compile.txt"),
      QStringLiteral("Text files (*.txt);;All files (*)"));
  if (!path.isEmpty()) SaveOutput(path);
}

void ConsoleWindow::FindNext() {
  if (!feed_) return;
  const std::string text = FromQ(find_->text());
  if (const auto line = feed_->Find(shown_step_, text, output_->cursor())) {
    output_->SelectLine(*line);
    follow_ = false;
    find_->setStyleSheet(QString());
  } else if (!text.empty()) {
    // Nothing holds it: the field says so as a browser's does.
    find_->setStyleSheet(QStringLiteral("QLineEdit { background: #ffe0e0; }"));
  }
}

void ConsoleWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (sized_) return;
  sized_ = true;
  // At first the window is made tall enough for kOutputRows rows of output, as
  // far as the screen has room.
  const int row = std::max(1, output_->fontMetrics().lineSpacing());
  const int missing = kOutputRows * row - output_->height() + 4;
  if (missing <= 0) return;
  int height = this->height() + missing;
  if (const QScreen* screen = this->screen())
    height = std::min(height, screen->availableGeometry().height() - 40);
  if (height > this->height()) resize(width(), height);
}

void ConsoleWindow::closeEvent(QCloseEvent* event) {
  if (running()) {
    // Once Stop was pressed the answer is known: the window waits for the end.
    if (!stopping_ && !ask_stop_()) {
      event->ignore();
      return;
    }
    stopping_ = true;
    runner_->Stop();
    worker_.join();
    feed_->Flush();
    Refresh();  // shows the stopped run to the last
  }
  event->accept();
}

void ConsoleWindow::ShowLeak() {
  if (!leak_view_) {
    // The pointfile lies beside the level's .map, which the batch names without
    // its ending; relative names count from the folder the batch runs in.
    const std::string pointfile = platform::ExpandFileName(pointfile_);
    std::string level = pointfile;
    if (platform::UpperCase(level).ends_with(".PTS")) level.resize(level.size() - 4);
    level += ".map";
    leak_view_ = new LeakView(level, pointfile, varnel::map::ParseLeakEntity(leak_entity_), this);
    leak_view_->setAttribute(Qt::WA_DeleteOnClose);
    leak_view_->Load();
  }
  leak_view_->show();
  leak_view_->raise();
  leak_view_->activateWindow();
}

// ---- The queue, the progress and the word when done ----

void ConsoleWindow::SetDesktop(varnel::ConsoleDesktop* desktop, std::function<bool()> active) {
  desktop_ = desktop;
  active_ = std::move(active);
}

void ConsoleWindow::RunLevel(std::size_t index) {
  current_ = index;
  QueuedLevel& level = levels_[index];
  if (index > 0) {
    ResetForLevel();
    // The level's own game and files, as COMPILE handed them over.
    std::vector<std::string> args = level.job.options;
    args.push_back(level.job.batch_path);
    const std::optional<varnel::ConsoleArgs> parsed = varnel::ParseConsoleArgs(args);
    batch_path_ = level.job.batch_path;
    game_ = parsed ? parsed->game : std::nullopt;
    play_when_done_ = parsed && parsed->play_when_done;
    if (parsed) {
      if (!parsed->files.empty()) files_dir_ = parsed->files;
      if (parsed->warn_percent) report_->SetWarnPercent(*parsed->warn_percent);
    }
    SetCompile(parsed ? parsed->why : std::string(), parsed ? parsed->compiling : std::string());
  }
  const std::string& text = level.job.batch;
  plan_ = varnel::PlanBatch(text, varnel::EnvironmentVariable);
  feed_ = std::make_unique<varnel::ConsoleFeed>(plan_);
  level_ = ToQ(feed_->Level());
  if (!level_.isEmpty()) level.name = level_;
  for (const auto& step : feed_->Take(varnel::BatchClock::now()).steps) {
    steps_->addTopLevelItem(
        new QTreeWidgetItem({ToQ(varnel::StepTitle(step.step)), QStringLiteral("waiting")}));
    steps_->topLevelItem(steps_->topLevelItemCount() - 1)->setToolTip(0, ToQ(step.step.text));
  }
  // The last compiles of the level with the same steps and options, for the time left.
  batch_key_ = varnel::BatchKey(plan_);
  past_times_.clear();
  if (!files_dir_.empty() && !feed_->Level().empty())
    past_times_ = varnel::PastStepTimes(
        varnel::ReadHistoryFile(varnel::StepTimesPath(files_dir_, feed_->Level())), batch_key_,
        plan_.size());
  queue_panel_->list()->topLevelItem(int(index))->setText(0, level.name);
  queue_panel_->SetRow(int(index), QStringLiteral("compiling"), QString());
  level.started = varnel::BatchClock::now();

  feed_->SetStopAtFailure(!keep_going_on_);
  runner_ = std::make_unique<varnel::BatchRunner>(*feed_);
  // Asked on the runner's thread after each line: the box may change meanwhile.
  runner_->SetGoOn(
      [this](const varnel::LineResult& result) { return keep_going_on_ || feed_->GoOn(result); });
  stop_->setEnabled(true);
  worker_ = std::thread([this, text = level.job.batch, folder = level.job.folder] {
    runner_->Run(text, {folder, {}});
  });
  refresh_.start();
  Refresh();
}

void ConsoleWindow::ResetForLevel() {
  output_->Reset();
  runner_.reset();
  steps_->clear();
  steps_->setColumnCount(2);
  steps_->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("All output"), QString()}));
  steps_->setCurrentItem(steps_->topLevelItem(0));
  problems_->clear();
  problem_text_->setText(QStringLiteral("No problems so far."));
  show_on_level_->setEnabled(false);
  game_folder_->hide();
  leak_->hide();
  show_leak_->hide();
  if (leak_view_) leak_view_->close();
  if (level_view_) level_view_->close();
  report_->hide();
  report_status_->clear();
  fullest_.reset();
  MarkReportStatus();
  play_->hide();
  bsp_reported_ = false;
  finished_ = false;
  shown_problems_.clear();
  problems_changed_ = 0;
  leak_entity_.clear();
  pointfile_.clear();
  shown_step_ = -1;
  follow_ = true;
  stopping_ = false;
  progress_->Show(0, QString());
}

void ConsoleWindow::Queue(const varnel::QueueJob& job) {
  // A console that has ended its queue (and has no next level about to start).
  const bool idle = !levels_.empty() && finished_ && !running() && !NextWaiting();
  AppendLevel(job);
  // An open console whose queue had ended starts the level at once.
  if (idle) RunLevel(levels_.size() - 1);
}

void ConsoleWindow::AppendLevel(const varnel::QueueJob& job) {
  QueuedLevel level;
  level.job = job;
  level.name =
      ToQ(varnel::CompileWatch(varnel::PlanBatch(job.batch, varnel::EnvironmentVariable)).Level());
  if (level.name.isEmpty()) level.name = ToQ(platform::ExtractFileName(job.batch_path));
  levels_.push_back(std::move(level));
  queue_panel_->Add(levels_.back().name);
  queue_panel_->show();
}

std::optional<std::size_t> ConsoleWindow::NextWaiting() const {
  for (std::size_t i = current_ + 1; i < levels_.size(); ++i)
    if (!levels_[i].ended) return i;
  return std::nullopt;
}

bool ConsoleWindow::LevelFinished(const QString& status, bool succeeded) {
  if (current_ >= levels_.size()) return false;
  QueuedLevel& level = levels_[current_];
  level.ended = true;
  if (level.word.isEmpty()) level.word = level.name + QStringLiteral(": ") + status;
  const QString time = ToQ(varnel::FormatDuration(varnel::BatchClock::now() - level.started));
  queue_panel_->SetRow(int(current_), succeeded ? QStringLiteral("done") : status, time,
                       succeeded ? kDone : kError.darker(140));
  // Levels handed over since the last look, so none is left behind as the
  // queue ends.
  if (queue_folder_ && !stopping_)
    for (const varnel::QueueJob& job : TakeJobs()) AppendLevel(job);
  const std::optional<std::size_t> next = NextWaiting();
  if (!next) {
    if (queue_folder_) queue_folder_->Mark(false);
    return false;
  }
  if (stopping_) {
    // Stop ends the queue too.
    for (std::size_t i = *next; i < levels_.size(); ++i) {
      levels_[i].ended = true;
      queue_panel_->SetRow(int(i), QStringLiteral("not run: stopped"), QString());
    }
    return false;
  }
  QTimer::singleShot(0, this, [this, index = *next] {
    if (finished_ && !running()) RunLevel(index);
  });
  return true;
}

void ConsoleWindow::TakeQueued() {
  if (!queue_folder_) return;
  queue_folder_->Mark(running() || NextWaiting().has_value());
  for (const varnel::QueueJob& job : TakeJobs()) Queue(job);
}

std::vector<varnel::QueueJob> ConsoleWindow::TakeJobs() {
  varnel::QueueFolder::Taken taken = queue_folder_->Take();
  if (!taken.problems.empty()) {
    QStringList problems;
    for (const std::string& problem : taken.problems) problems << ToQ(problem);
    queue_panel_->SetNote(problems.join(QLatin1Char('\n')));
    queue_panel_->show();
  }
  return std::move(taken.jobs);
}

void ConsoleWindow::ShowProgress(const varnel::ConsoleUpdate& update) {
  // A run that did not succeed leaves the bar where it ended, which a full bar
  // would tell as done.
  if (update.finished && !update.succeeded) {
    progress_->Ended(stopping_ ? QStringLiteral("stopped") : QStringLiteral("failed"));
    return;
  }
  int percent = 100;
  QString left;
  if (!update.finished) {
    const varnel::RunProgress p = varnel::EstimateProgress(
        past_times_, update.steps, varnel::BatchClock::now(), varnel::ToolPercent(update.current));
    percent = p.percent;
    if (p.left) left = ToQ(varnel::TimeLeftText(*p.left));
  }
  // Over a queue the bar is the whole queue's: each level an equal part.
  const int levels = std::max<int>(1, int(levels_.size()));
  const int overall = (int(current_) * 100 + percent) / levels;
  progress_->Show(overall, left);
  if (levels > 1 && !update.finished)
    queue_panel_->SetRow(int(current_), QStringLiteral("compiling, %1%").arg(percent), QString());
  if (!desktop_) {
    own_desktop_ = std::make_unique<QtConsoleDesktop>(this);
    desktop_ = own_desktop_.get();
  }
  const bool more = NextWaiting().has_value();
  const int shown = update.finished && !more ? -1 : overall;
  if (shown == taskbar_shown_) return;
  taskbar_shown_ = shown;
  const std::optional<int> taskbar = shown < 0 ? std::nullopt : std::optional<int>(shown);
  if (desktop_->ShowProgress(taskbar))
    title_percent_.reset();
  else
    title_percent_ = taskbar;
}

void ConsoleWindow::KeepTimes(const varnel::ConsoleUpdate& update) {
  if (files_dir_.empty() || !feed_ || feed_->Level().empty()) return;
  const std::optional<varnel::map::Compile> line =
      varnel::StepTimesLine(update.steps, batch_key_, varnel::map::NowText());
  if (!line) return;
  const std::string problem =
      varnel::KeepStepTimes(varnel::StepTimesPath(files_dir_, feed_->Level()), *line);
  if (!problem.empty()) queue_panel_->SetNote(ToQ(problem));
}

void ConsoleWindow::TellDone() {
  if (!desktop_) {
    own_desktop_ = std::make_unique<QtConsoleDesktop>(this);
    desktop_ = own_desktop_.get();
  }
  if (taskbar_shown_ != -1) desktop_->ShowProgress(std::nullopt);
  taskbar_shown_ = -1;
  QStringList words;
  for (std::size_t i = told_; i < levels_.size(); ++i)
    if (levels_[i].ended && !levels_[i].word.isEmpty()) words << levels_[i].word;
  told_ = levels_.size();
  if (!notify_->isChecked() || active_()) return;
  if (!words.isEmpty())
    desktop_->Notify(words.size() == 1
                         ? "VARNEL compile"
                         : "VARNEL compile: " + std::to_string(words.size()) + " levels",
                     FromQ(words.join(QLatin1Char('\n'))));
  desktop_->Alert();
}

std::string ConsoleWindow::ConsoleSettingsPath() const {
  return platform::IncludeTrailingDelimiter(files_dir_) + "console.ini";
}

void ConsoleWindow::KeepSetting(const char* key, int value, int fallback) {
  if (files_dir_.empty()) return;
  try {
    varnel::IniFile file = varnel::IniFile::Load(ConsoleSettingsPath());
    if (file.ReadInteger("console", key, fallback) == value) return;
    file.WriteInteger("console", key, value);
    platform::ForceDirectories(files_dir_);
    file.Save(ConsoleSettingsPath());
  } catch (const platform::FileError& e) {
    queue_panel_->SetNote(ToQ(e.what()));
  }
}

void ConsoleWindow::SetNotify(bool on) {
  if (notify_->isChecked() != on) notify_->setChecked(on);
  KeepSetting("notify", on ? 1 : 0, 1);
}

void ConsoleWindow::KeepWarnPercent(int percent) {
  MarkReportStatus();
  KeepSetting("warn", percent, varnel::map::kDefaultWarnPercent);
}
