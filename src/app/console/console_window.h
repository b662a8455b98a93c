// The compile console: runs a batch file with the batch runner in the current
// folder, on a worker thread, and shows its output live, the exit status at the
// end, and a Stop button that ends the run and every tool it started.
#pragma once

#include <QStringDecoder>
#include <QWidget>
#include <memory>
#include <string>
#include <thread>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class ConsoleWindow : public QWidget {
  Q_OBJECT
 public:
  // The window is titled after the batch file; Start runs it.
  explicit ConsoleWindow(const std::string& batch_path, QWidget* parent = nullptr);
  ~ConsoleWindow() override;

  void Start();
  bool running() const { return running_; }
  QString output() const;
  QString status() const;

 public slots:
  // Ends the running tool and every process it started, and runs no further line.
  void Stop();

 signals:
  void finished();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void Append(const QString& text);
  void ShowOutput(const QByteArray& bytes);
  void Finish(const QString& status);
  void EndWorker();

  class Events;
  std::string batch_path_;
  QPlainTextEdit* output_;
  QLabel* status_;
  QPushButton* stop_;
  QStringDecoder decoder_{QStringDecoder::System};
  std::unique_ptr<Events> events_;
  std::thread worker_;
  bool running_ = false;
  bool stopping_ = false;
};
