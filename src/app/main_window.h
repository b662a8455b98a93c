// The main window: the composition root of the level document, the desktop's
// boxes, dialogs, launches and version timer, and the four pages. The "Files"
// page is built at once, or (the program's start) right after the window is
// shown; the other three once the window is on screen, or as soon as one of
// them is turned to.
#pragma once

#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/action_guard.h"
#include "app/level_document.h"

class FilesPage;
class LinesEditor;
class QTabWidget;
class QValidator;
class QtDialogs;
class QtPrompts;
class QtSaveWatcher;
class QtVersionTimer;
class StageOptionsPage;

// Stand-ins for the desktop; null members take the real ones.
struct DesktopHosts {
  varnel::Prompts* prompts = nullptr;
  varnel::Dialogs* dialogs = nullptr;
  varnel::ShellLauncher* shell = nullptr;
};

// The window's first size, and its smallest.
inline constexpr QSize kFirstSize{632, 453};

class MainWindow : public QWidget {
  Q_OBJECT
 public:
  // When the first page is built: at once, or once the window has been shown,
  // before its first picture, so that the window is on screen before any text
  // is set up (the program's start).
  enum class FirstPage { AtOnce, AfterShow };
  // args: the running program file, then the command-line arguments.
  // before_text runs before the window sets up its first text (the program
  // waits there for the fonts' warm-up).
  explicit MainWindow(std::vector<std::string> args, DesktopHosts hosts = DesktopHosts(),
                      FirstPage first_page = FirstPage::AtOnce,
                      std::function<void()> before_text = nullptr);
  ~MainWindow() override;

  varnel::LevelDocument& document() { return *document_; }
  QtVersionTimer& versionTimer() { return *timer_; }
  // Builds the first page now, when it is not built yet.
  void BuildFirstPage();
  // Builds the pages behind the first now, when they are not built yet.
  void BuildLaterPages();
  FilesPage& filesPage() {
    BuildFirstPage();
    return *files_;
  }
  // The batch editor and the lights editor; null until their pages are built.
  LinesEditor* batchEditor() const { return batch_.get(); }
  LinesEditor* lightsEditor() const { return lights_.get(); }

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void SetUpFace();
  // The window's keys: compiling, turning the pages.
  void SetUpKeys();
  // The pages follow the window's size.
  void FitPages();
  void RestorePlace();
  void KeepPlace();
  void PrepareEdits(QWidget* root);

  std::vector<std::string> args_;
  std::function<void()> before_text_;
  std::unique_ptr<QtPrompts> own_prompts_;
  std::unique_ptr<QtDialogs> own_dialogs_;
  std::unique_ptr<varnel::ShellLauncher> own_shell_;
  std::unique_ptr<QtVersionTimer> timer_;
  std::unique_ptr<QtVersionTimer> settings_quiet_;
  std::unique_ptr<QtSaveWatcher> save_watcher_;
  varnel::Prompts* prompts_ = nullptr;
  std::unique_ptr<ActionGuard> guard_;
  std::unique_ptr<varnel::LevelDocument> document_;
  QWidget* page_panel_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* later_pages_[3] = {};  // Params A, Params B, .BAT
  std::unique_ptr<FilesPage> files_;
  std::unique_ptr<StageOptionsPage> params_a_;
  std::unique_ptr<StageOptionsPage> params_b_;
  std::unique_ptr<LinesEditor> lights_;
  std::unique_ptr<LinesEditor> batch_;
  QValidator* single_line_ = nullptr;
  // How much larger than its first size the pages were last fitted to, and
  // whether the later pages were then built.
  QSize fitted_{0, 0};
  bool later_fitted_ = false;
  bool shown_ = false;
  bool closed_ = false;
};
