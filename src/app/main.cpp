#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/app_icon.h"
#include "app/app_style.h"
#include "app/font_warmup.h"
#include "app/main_window.h"
#include "platform/platform.h"

int main(int argc, char* argv[]) {
  std::thread fonts = WarmUpFonts();
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("VARNEL"));
  SetApplicationStyle();
  std::future<QImage> icon = ReadIconLater();
  fonts.join();
  try {
    std::vector<std::string> args{platform::ProgramFile()};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    MainWindow window(std::move(args));
    SetApplicationIcon(std::move(icon));
    window.show();
    app.exec();
  } catch (const std::exception& e) {
    QMessageBox::critical(nullptr, QStringLiteral("VARNEL"), QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
