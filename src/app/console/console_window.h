// The compile console: runs a batch file with the batch runner on a worker
// thread and shows, at a bounded repaint rate, its output as a terminal would
// (with error, warning and leak lines coloured), one row per step with its state
// and time, the counts, what a leak means, and a status line. Stop ends the run
// and every tool it started; closing during a run asks first.
#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/console/leak_view.h"
#include "compile/batch_runner.h"
#include "compile/compile_queue.h"
#include "compile/console_feed.h"
#include "compile/stage_lines.h"
#include "core/interfaces.h"
#include "map/level_report.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class OutputView;
class ProgressRow;
class QueuePanel;
class ReportPanel;

class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  explicit ConsoleWindow(const std::string& batch_path, QWidget* parent = nullptr);
  ~ConsoleWindow() override;

  // The game Play starts after a run in which every step succeeded (no leak, not
  // stopped), through `launcher` (nullptr: the system's); with play_when_done
  // it starts by itself then.
  void SetGame(const varnel::GameStart& game, bool play_when_done,
               varnel::ShellLauncher* launcher = nullptr);
  // The level report after the BSP step and at the end of a run in which every
  // step succeeded: the figures of each such run are kept in VARNEL's files
  // folder (none when empty); rows from warn_percent full are marked, without
  // it from the share of the Report panel's box, kept in the files folder's
  // console.ini (80 when none).
  void SetReport(const std::string& files_dir, std::optional<int> warn_percent);
  // Which compile the batch is and why (shown above the output; empty: no
  // line), and the file of what it is made from, which becomes the level's
  // record after a clean run and is removed at its end in any case.
  void SetCompile(const std::string& why, const std::string& compiling);
  QString compile_note() const;
  // Reads the batch file, lists its steps and starts the run.
  void Start();
  // Play is offered: the run succeeded and there is a game to start.
  bool CanPlay() const;
  // The run has ended and every step succeeded.
  bool succeeded() const { return succeeded_; }
  bool running() const { return worker_.joinable(); }
  // The text in the output view, and the status line.
  QString output() const;
  QString status() const;
  // Writes the whole output of the run to a file; false (after saying why) when
  // it cannot.
  bool SaveOutput(const QString& path);
  // Replaces the question asked when the window is closed during a run (true:
  // stop the compile and close); the tests answer it.
  void SetStopQuestion(std::function<bool()> ask) { ask_stop_ = std::move(ask); }
  // Takes what the run reported since the last look and shows it: the window's
  // timer calls it at a bounded rate; the tests call it to see at once.
  void Refresh();
  // The leak view of the level and its pointfile, opened by Show Leak.
  LeakView* leak_view() const { return leak_view_; }
  // The Problems list: each problem the tools reported once, with its count.
  QTreeWidget* problems() const { return problems_; }
  // The view Show on Level opened for the selected problem's brush or position.
  LeakView* level_view() const { return level_view_; }
  // After a run that did not succeed: what reached the game folder and what the
  // game folder keeps (CompileWatch::GameFolderWords); empty otherwise.
  QString game_folder_words() const;
  // Run every line whatever fails (the check box; off: stop at the first failure).
  void SetKeepGoing(bool keep_going);
  // The Report panel (hidden until there is a report), and the status line's
  // words on the fullest limit.
  ReportPanel* report_panel() const { return report_; }
  QString report_status() const;

  // ---- The queue, the progress and the word when done ----
  // The desktop's notification and taskbar entry (nullptr: the system's), and
  // whether the window is the active one; the tests answer both.
  void SetDesktop(varnel::ConsoleDesktop* desktop, std::function<bool()> active);
  // Adds a level to compile after those before it; a console that has ended
  // starts it at once.
  void Queue(const varnel::QueueJob& job);
  // Takes the levels handed over in the queue folder of VARNEL's files folder
  // (SetReport names it) and marks the console as compiling or not: a timer
  // calls it every second, the tests to see at once.
  void TakeQueued();
  // Whether a word is given when the compile (the queue) ends while the window
  // is not the active one; kept in the files folder's console.ini.
  void SetNotify(bool on);
  QueuePanel* queue_panel() const { return queue_panel_; }
  ProgressRow* progress() const { return progress_; }

 public slots:
  // Opens the leak view (or brings it to the front).
  void ShowLeak();
  void Stop();
  // Starts the game on the level, when Play is offered.
  void Play();
  // Selects the next error or leak line after the cursor, from the start again
  // past the end; with a problem selected, the next line of that problem.
  void NextError();
  // The next line of the shown output that holds the find field's text.
  void FindNext();
  // Opens the level's views on the selected problem's brush or position.
  void ShowOnLevel();

 signals:
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void ShowSteps(const varnel::ConsoleUpdate& update);
  void ShowOutput();
  void ShowStep(int step);
  void Finish(const QString& status, bool succeeded);
  void FollowEnd();
  void SaveOutputAs();
  void SetTitle(const QString& state);
  void ShowReport(bool at_end);
  void ShowProblems();
  void SelectProblem(int index);
  // A leak whose pointfile the leak view can show.
  bool IsShownLeak(const varnel::Problem& problem) const {
    return problem.severity == varnel::Severity::kLeak && !pointfile_.empty();
  }
  // The level's .map, from the batch's compile lines.
  std::string LevelMap() const;

  // One level of the queue: the first is the batch the console was started with.
  struct QueuedLevel {
    varnel::QueueJob job;
    QString name;
    varnel::BatchClock::time_point started{};
    bool ended = false;
    QString word;  // what the notification says of it
  };
  void RunLevel(std::size_t index);
  // Adds a level after the others, without starting it.
  void AppendLevel(const varnel::QueueJob& job);
  // The jobs in the queue folder; those that cannot be read are told under the list.
  std::vector<varnel::QueueJob> TakeJobs();
  // The window as it was before the first level: for the next one.
  void ResetForLevel();
  // Records the level's end; true when the next level starts.
  bool LevelFinished(const QString& status, bool succeeded);
  std::optional<std::size_t> NextWaiting() const;
  void ShowProgress(const varnel::ConsoleUpdate& update);
  void KeepTimes(const varnel::ConsoleUpdate& update);
  void TellDone();
  // The level's compile has ended: what it was made from is kept or dropped.
  void EndCompiling(bool succeeded);
  std::string ConsoleSettingsPath() const;
  // Keeps a value in console.ini's [console] section, unless it holds it
  // already (or, without the key, `fallback` is the value).
  void KeepSetting(const char* key, int value, int fallback);
  // The user changed the Report panel's share: the status line follows and the
  // share is kept.
  void KeepWarnPercent(int percent);
  // Colours the status line's words on the fullest limit at the panel's share.
  void MarkReportStatus();

  std::string batch_path_;
  std::vector<varnel::BatchStep> plan_;
  std::vector<QueuedLevel> levels_;
  std::size_t current_ = 0;
  std::unique_ptr<varnel::QueueFolder> queue_folder_;
  QTimer queue_poll_;
  QueuePanel* queue_panel_;
  ProgressRow* progress_;
  QCheckBox* notify_;
  varnel::ConsoleDesktop* desktop_ = nullptr;
  std::unique_ptr<varnel::ConsoleDesktop> own_desktop_;
  std::function<bool()> active_;
  std::int64_t batch_key_ = 0;
  std::vector<std::vector<std::int64_t>> past_times_;
  std::optional<int> title_percent_;  // the progress in the title, where the taskbar has none
  std::size_t told_ = 0;              // the levels the last word told of
  int taskbar_shown_ = -2;            // the progress last shown; -1: none
  std::string files_dir_;
  std::string compiling_;  // the running level's; see SetCompile
  bool bsp_reported_ = false;
  bool finished_ = false;
  bool succeeded_ = false;
  ReportPanel* report_;
  QLabel* report_status_;
  std::optional<varnel::map::ReportRow> fullest_;  // the row the status line names
  QString level_;
  std::unique_ptr<varnel::ConsoleFeed> feed_;
  std::unique_ptr<varnel::BatchRunner> runner_;
  std::thread worker_;
  QTimer refresh_;
  std::function<bool()> ask_stop_;
  std::optional<varnel::GameStart> game_;
  bool play_when_done_ = false;
  // Rows of output the window opens tall enough for.
  static constexpr int kOutputRows = 30;
  bool sized_ = false;
  QLineEdit* find_ = nullptr;
  varnel::ShellLauncher* launcher_ = nullptr;
  std::unique_ptr<varnel::ShellLauncher> own_launcher_;

  QLabel* status_;
  QLabel* compile_note_;
  QLabel* game_folder_;
  QLabel* leak_;
  QLabel* counts_;
  QTreeWidget* steps_;
  OutputView* output_;
  QPushButton* stop_;
  QPushButton* next_error_;
  QPushButton* save_;
  QPushButton* play_;
  QPushButton* show_leak_;
  QPointer<LeakView> leak_view_;
  QPointer<LeakView> level_view_;
  QTreeWidget* problems_;
  QLabel* problem_text_;
  QPushButton* show_on_level_;
  QCheckBox* keep_going_;
  std::atomic<bool> keep_going_on_{false};
  std::vector<varnel::Problem> shown_problems_;
  std::uint64_t problems_changed_ = 0;
  std::string leak_entity_;  // BSP's line naming the entity, with a leak
  std::string pointfile_;

  int shown_step_ = -1;     // the step whose output the view shows; -1: all of it
  bool follow_ = true;      // the view keeps to the end of the output
  bool scrolling_ = false;  // the view is being moved by the window, not the user
  bool stopping_ = false;
};
