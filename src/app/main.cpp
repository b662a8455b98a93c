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
  const auto fonts_ready = [&fonts] {
    if (fonts.joinable()) fonts.join();
  };
  try {
    std::vector<std::string> args{platform::ProgramFile()};
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    // The window goes on screen at once; its first page, and the fonts it
    // needs, come before its first picture.
    MainWindow window(std::move(args), DesktopHosts(), MainWindow::FirstPage::AfterShow,
                      fonts_ready);
    SetApplicationIcon(std::move(icon));
    window.show();
    app.exec();
  } catch (const std::exception& e) {
    fonts_ready();
    QMessageBox::critical(nullptr, QStringLiteral("VARNEL"), QString::fromLocal8Bit(e.what()));
  }
  fonts_ready();
  return 0;
}
