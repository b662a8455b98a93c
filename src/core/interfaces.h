// What the logic asks of the desktop: modal boxes, dialogs, launching programs and
// the version timer. The window answers with real dialogs; tests answer with fakes.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace varnel {

// Modal boxes. All carry the caption "VARNEL" unless a caption is given.
class Prompts {
 public:
  virtual ~Prompts() = default;
  // A plain message box with one OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // An OK/Cancel box without icon; true only for OK.
  virtual bool ConfirmOkCancel(const std::string& text, const std::string& caption) = 0;
  // A question with two buttons captioned `yes` (the default) and `no`, without
  // icon; true only for `yes`. Escape and the box's close answer `no`, so `no`
  // is always the answer that does nothing.
  virtual bool Choose(const std::string& text, const std::string& yes, const std::string& no) = 0;
  // A question with two ways on, `yes` (the default) and `no`, and Cancel, which
  // Escape and the box's close answer too: Cancel stops what asked, and nothing
  // changes.
  enum class Answer { kYes, kNo, kCancel };
  virtual Answer Ask(const std::string& text, const std::string& yes, const std::string& no) = 0;
  // The error box for an error that ended a handler.
  virtual void ShowError(const std::string& text) = 0;
};

// The entries of the shared file dialogs' filter, counted from 1.
enum FilterIndex : int {
  kFilterMap = 1,
  kFilterBat = 2,
  kFilterExe = 3,
  kFilterRad = 4,
  kFilterWad = 5,
  kFilterAll = 6,
};
inline constexpr const char* kDialogFilter =
    "MAP Files|*.map|BAT Files|*.bat|EXE Files|*.exe|RAD Files|*.rad|WAD Files|*.wad|All Files|*.*";

// The shared open and save dialogs, the folder picker and the stored-settings
// name dialog. Each returns nothing when the user cancels.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // dlgOpen: only an existing file can be chosen. Returns its full path. It
  // opens in `start` when that is given, else where it was left (at first in
  // the user's documents).
  virtual std::optional<std::string> OpenFile(const std::string& title, int filter_index,
                                              const std::string& start) = 0;
  // dlgSave: no extension added, no question before overwriting.
  virtual std::optional<std::string> SaveFile(const std::string& title, int filter_index) = 0;
  // The folder picker: a full path without trailing separator, except for a root.
  // It opens in `start` when that is given, else in the user's documents.
  virtual std::optional<std::string> PickFolder(const std::string& start) = 0;
  // The "Stored Settings Name" dialog: the text of its edit, when closed with OK.
  virtual std::optional<std::string> AskStoredSettingsName() = 0;
};

// Show modes of a launched program's window.
enum ShowMode : int { kShowNormal = 1, kShow = 5 };

// Hands a file to the desktop: runs a program or batch file, opens a document.
// Never waits. The result is above 32 once the file was handed over; a launch
// that fails has been told through the launcher's own report by then.
class ShellLauncher {
 public:
  virtual ~ShellLauncher() = default;
  virtual int ShellLaunch(const std::string& file, const std::string& parameters,
                          const std::string& folder, int show_mode) = 0;
};

// The version timer. Enabling starts a full interval anew; setting a property to
// the value it already has does nothing.
class VersionTimer {
 public:
  virtual ~VersionTimer() = default;
  virtual bool Enabled() const = 0;
  virtual void SetEnabled(bool on) = 0;
  virtual int Interval() const = 0;  // milliseconds
  virtual void SetInterval(int milliseconds) = 0;
};

// "Compile on save": the system's notices of the level's file, a wait, and
// the clock. The window tells the document of a change (LevelFileChanged) and
// of a wait's end (SaveWaitOver).
class SaveWatcher {
 public:
  virtual ~SaveWatcher() = default;
  // Watches the file, also when it is removed and written again; "" watches nothing.
  virtual void Watch(const std::string& path) = 0;
  // The wait's end is told after `milliseconds`, in place of a wait not yet over.
  virtual void WaitFor(int milliseconds) = 0;
  virtual std::chrono::steady_clock::time_point Now() const = 0;
};

// What the compile console asks of the desktop besides its own window: a word
// when a compile ends and the window is not in front, and the taskbar entry.
class ConsoleDesktop {
 public:
  virtual ~ConsoleDesktop() = default;
  // A desktop notification: a title and a line or two of text.
  virtual void Notify(const std::string& title, const std::string& text) = 0;
  // The window's taskbar entry asks for attention.
  virtual void Alert() = 0;
  // The progress on the window's taskbar entry, 0 to 100; nothing takes it off.
  // False where the taskbar shows none: the window's title says it then.
  virtual bool ShowProgress(std::optional<int> percent) = 0;
};

}  // namespace varnel
