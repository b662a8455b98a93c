// In-memory stand-ins for the desktop, so the level document runs without a
// display. Every box, dialog and launch is recorded; answers are queued.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/level_document.h"
#include "core/interfaces.h"

namespace varnel::testing {

struct FakePrompts : Prompts {
  void ShowMessage(const std::string& text) override { messages.push_back(text); }
  bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
  // Recorded among the questions as "yes/no: text".
  bool Choose(const std::string& text, const std::string& yes, const std::string& no) override {
    return Take(yes + "/" + no, text).value_or(false);
  }
  // Recorded as Choose's are; the answer nothing is Cancel.
  Answer Ask(const std::string& text, const std::string& yes, const std::string& no) override {
    const std::optional<bool> answer = Take(yes + "/" + no, text);
    return !answer ? Answer::kCancel : *answer ? Answer::kYes : Answer::kNo;
  }
  void ShowError(const std::string& text) override { errors.push_back(text); }

  std::vector<std::string> messages;
  std::vector<std::string> errors;
  std::vector<std::string> questions;  // "caption: text"
  // OK (yes) when the queue is empty; nothing is Cancel, or Escape: the answer
  // `no` of a question without Cancel.
  std::deque<std::optional<bool>> answers;
  // Runs while a question is open, before it is answered: what the message loop
  // may deliver meanwhile (a timer tick, say).
  std::function<void()> while_asking;

 private:
  std::optional<bool> Take(const std::string& caption, const std::string& text);
};

struct FakeDialogs : Dialogs {
  struct Call {
    std::string kind;  // "open", "save", "folder", "name"
    std::string title;
    int filter_index = 0;
    std::string start;  // the folder the picker opens in
  };
  std::optional<std::string> OpenFile(const std::string& title, int filter_index,
                                      const std::string& start) override;
  std::optional<std::string> SaveFile(const std::string& title, int filter_index) override;
  std::optional<std::string> PickFolder(const std::string& start) override;
  std::optional<std::string> AskStoredSettingsName() override;

  std::vector<Call> calls;
  std::deque<std::optional<std::string>> answers;  // cancel when the queue is empty

 private:
  std::optional<std::string> Answer(Call call);
};

struct FakeShell : ShellLauncher {
  struct Launch {
    std::string file, parameters, folder;
    int show_mode;
    bool operator==(const Launch&) const = default;
  };
  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int show_mode) override {
    launches.push_back({file, parameters, folder, show_mode});
    return 42;
  }
  std::vector<Launch> launches;
};

struct FakeTimer : VersionTimer {
  bool Enabled() const override { return enabled; }
  void SetEnabled(bool on) override {
    if (on && !enabled) ++starts;
    enabled = on;
  }
  int Interval() const override { return interval; }
  void SetInterval(int ms) override { interval = ms; }
  bool enabled = false;
  int interval = 1000;
  int starts = 0;  // times the count was started anew
};

// The watch on the level's file: what the document watches and the wait it
// asked for, with a clock the test moves.
struct FakeSaveWatcher : SaveWatcher {
  void Watch(const std::string& path) override { watched = path; }
  void WaitFor(int milliseconds) override { wait = milliseconds; }
  std::chrono::steady_clock::time_point Now() const override { return now; }
  std::string watched;
  std::optional<int> wait;  // the last wait asked for
  std::chrono::steady_clock::time_point now{};
};

// The compile console's desktop: notifications and alerts recorded, and the
// taskbar's progress, which this taskbar shows or not (the title then does).
struct FakeDesktop : ConsoleDesktop {
  void Notify(const std::string& title, const std::string& text) override {
    notes.push_back(title + ": " + text);
  }
  void Alert() override { ++alerts; }
  bool ShowProgress(std::optional<int> percent) override {
    progress.push_back(percent);
    return taskbar;
  }
  std::vector<std::string> notes;  // "title: text"
  int alerts = 0;
  std::vector<std::optional<int>> progress;
  bool taskbar = false;
};

// The catalogue row kept under a key of the settings file, "section.key".
const OptionRow& Row(std::string_view setting);

// The level document wired to all the fakes.
struct FakeEnv {
  // Games and editors are looked for nowhere unless a test says where.
  FakeEnv() {
    doc.SetGamePlaces({});
    doc.SetEditorPrograms({});
  }
  FakePrompts prompts;
  FakeDialogs dialogs;
  FakeShell shell;
  FakeTimer timer;
  FakeSaveWatcher saves;
  LevelDocument doc{prompts, dialogs, shell, timer, saves};
};

}  // namespace varnel::testing
