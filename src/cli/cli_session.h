// The window's logic without a window: in-memory controls filled as the window
// is at creation, the desktop calls answered on the terminal, and the window's
// start-up sequence run on a settings file that is only read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/cli_args.h"
#include "core/form_logic.h"
#include "core/interfaces.h"
#include "core/memory_controls.h"

namespace varnel::cli {

// Boxes become lines on standard error; a question is asked on the terminal, or
// answered yes with --yes.
class TerminalPrompts : public Prompts {
 public:
  TerminalPrompts(CliIo& io, bool assume_yes) : io_(io), assume_yes_(assume_yes) {}
  void ShowMessage(const std::string& text) override;
  bool ConfirmOkCancel(const std::string& text, const std::string& caption) override;
  void ShowError(const std::string& text) override { ShowMessage(text); }
  int messages() const { return messages_; }
  int declined() const { return declined_; }

 private:
  CliIo& io_;
  bool assume_yes_;
  int messages_ = 0;
  int declined_ = 0;
};

// No dialog is ever shown: every one is cancelled.
class NoDialogs : public Dialogs {
 public:
  std::optional<std::string> OpenFile(const std::string&, int) override { return std::nullopt; }
  std::optional<std::string> SaveFile(const std::string&, int) override { return std::nullopt; }
  std::optional<std::string> PickFolder() override { return std::nullopt; }
  std::optional<std::string> AskStoredSettingsName() override { return std::nullopt; }
};

// Notes what COMPILE hands to the desktop instead of launching it, so the batch
// runs here under the program's own eyes.
class RecordingShell : public ShellLauncher {
 public:
  struct Launch {
    std::string file, parameters, folder;
  };
  int ShellLaunch(const std::string& file, const std::string& parameters, const std::string& folder,
                  int) override {
    launches.push_back({file, parameters, folder});
    return 42;
  }
  std::vector<Launch> launches;
};

// The version timer never ticks in a program that ends when its command is done.
class IdleTimer : public VersionTimer {
 public:
  bool Enabled() const override { return enabled_; }
  void SetEnabled(bool on) override { enabled_ = on; }
  int Interval() const override { return interval_; }
  void SetInterval(int milliseconds) override { interval_ = milliseconds; }

 private:
  bool enabled_ = false;
  int interval_ = 1000;
};

class Session {
 public:
  Session(CliIo& io, bool assume_yes);

  // The window's start-up sequence on the command's settings file (read only,
  // with its --set values), then its --preset. Throws CliError with kExitUsage
  // when the settings cannot be read or the preset does not exist.
  void Start(const std::string& program_file, const CliCommand& command);

  MemoryControls ui;
  TerminalPrompts prompts;
  NoDialogs dialogs;
  RecordingShell shell;
  IdleTimer timer;
  FormLogic logic{ui, prompts, dialogs, shell, timer};

 private:
  void LoadPreset(const std::string& name);
};

}  // namespace varnel::cli
