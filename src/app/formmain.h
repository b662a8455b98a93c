// The main window: builds every control, forwards each event to the logic and
// shows any error a handler raises in the error box.
#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/form_logic.h"

class QValidator;
class QtDialogs;
class QtPrompts;
class QtVersionTimer;
class WidgetControls;

// Stand-ins for the desktop; null members take the real ones.
struct FormHosts {
  varnel::Prompts* prompts = nullptr;
  varnel::Dialogs* dialogs = nullptr;
  varnel::ShellLauncher* shell = nullptr;
};

// A hint as the window shows it in a tooltip.
QString HintText(const QString& hint);

class TformMain : public QWidget {
  Q_OBJECT
 public:
  // args: the running program file, then the command-line arguments.
  explicit TformMain(std::vector<std::string> args, FormHosts hosts = FormHosts());
  ~TformMain() override;

  varnel::FormLogic& logic() { return *logic_; }
  // Builds the pages behind the first now, when they are not built yet. The
  // window builds them by itself once it is on screen.
  void BuildLaterPages();
  WidgetControls& controls() { return *controls_; }
  QtVersionTimer& versionTimer() { return *timer_; }

 public slots:
  void FormShow();
  void FormDestroy();
  void CloseClicked();
  void BrowseMap();
  void BrowseBspFolder();
  void BrowseToolsFolder();
  void BrowseGame();
  void BrowseLightsFile();
  void OpenBatchFile();
  void SaveBatchFile();
  void CutBatchText();
  void CopyBatchText();
  void PasteBatchText();
  void OpenRadFile();
  void SaveRadFile();
  void CutRadText();
  void CopyRadText();
  void PasteRadText();
  void Compile();
  void StartGame();
  void ZhltSwitched();
  void StorePreset();
  void LoadSelectedPreset();
  void DeleteSelectedPreset();
  void AddWadFile();
  void RemoveSelectedWad();
  void VersionControlSwitched();
  void MapFieldLeft();
  void RefreshVersionsClicked();
  void TakeVersion();
  void AutomaticVersionsSwitched();
  void VersionMinutesChanged();
  void VersionTimerTicked();
  void RestoreSelectedVersion();
  void DeleteSelectedVersion();
  void ClearVersions();
  void OpenLevelInEditor();
  void OpenSelectedVersionInEditor();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildWindow();
  void BuildFilesTab(QWidget* tab);
  void BuildParamsTabs(QWidget* params_a, QWidget* params_b);
  void BuildBatTab(QWidget* tab);
  void BuildRadEditor(QWidget* tab);
  void PrepareEdits(QWidget* root);
  void Wire();
  struct Click {
    const char* control;
    void (TformMain::*handler)();
  };
  static const Click kClicks[];
  std::size_t WireClicks(const std::vector<QWidget*>& roots);
  // Runs a handler; an error it raises is shown in the error box and the
  // program goes on.
  template <class F>
  void Guard(F&& handler);

  std::vector<std::string> args_;
  std::unique_ptr<QtPrompts> own_prompts_;
  std::unique_ptr<QtDialogs> own_dialogs_;
  std::unique_ptr<varnel::ShellLauncher> own_shell_;
  std::unique_ptr<QtVersionTimer> timer_;
  std::unique_ptr<WidgetControls> controls_;
  varnel::Prompts* prompts_ = nullptr;
  std::unique_ptr<varnel::FormLogic> logic_;
  QWidget* later_pages_[3] = {};  // Params A, Params B, .BAT
  bool later_built_ = false;
  std::size_t wired_ = 0;
  QValidator* single_line_ = nullptr;
  bool shown_ = false;
  bool destroyed_ = false;
};
