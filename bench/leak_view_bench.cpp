// The leak view on a generated level of 10,402 brushes and a pointfile of 5,000
// points, then of a million: the time from opening the view to its first picture (the
// reading on its thread, then drawing), one repaint of the three views at a
// new zoom, and the longest the window's thread went without serving its
// events while the view opened.
//
//   varnel_leak_view_bench [RUNS]      (QT_QPA_PLATFORM=offscreen without a display)
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <string>

#include "app/console/leak_view.h"
#include "level_text.h"
#include "median.h"
#include "platform/platform.h"

namespace {

using varnel::bench::Median;

// Opens the view `runs` times on the level and pointfile and prints the medians.
void Measure(const std::string& level, const std::string& points, int count, int runs) {
  std::vector<double> open, first, repaint, stall;
  for (int run = 0; run < runs; ++run) {
    // A timer every 5 ms; the longest gap between its ticks is the longest stall.
    QElapsedTimer ticks;
    double longest = 0;
    QTimer probe;
    probe.setInterval(5);
    QObject::connect(&probe, &QTimer::timeout, [&] {
      longest = std::max(longest, ticks.nsecsElapsed() / 1e6);
      ticks.restart();
    });

    QElapsedTimer clock;
    clock.start();
    LeakView view(level, points, std::nullopt);
    view.resize(1200, 900);
    view.show();
    view.Load();
    ticks.start();
    probe.start();
    while (!view.loaded()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    const double loaded_at = clock.nsecsElapsed() / 1e6;
    QElapsedTimer paint;
    paint.start();
    view.grab();
    const double painted = paint.nsecsElapsed() / 1e6;
    open.push_back(loaded_at + painted);
    first.push_back(painted);
    probe.stop();
    stall.push_back(longest);

    paint.restart();
    for (int i = 0; i < 3; ++i) view.pane(i)->ZoomAt(QPointF(300, 200), 1.5);
    view.grab();
    repaint.push_back(paint.nsecsElapsed() / 1e6);
  }
  std::printf("leak view, 10402 brushes, %d points, median of %d runs:\n", count, runs);
  std::printf("  open to first picture    %8.1f ms (reading on its thread included)\n",
              Median(open));
  std::printf("  first picture alone      %8.1f ms\n", Median(first));
  std::printf("  repaint at a new zoom    %8.1f ms\n", Median(repaint));
  std::printf("  longest wait for events  %8.1f ms (while opening)\n", Median(stall));
}

}  // namespace

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::string folder = platform::IncludeTrailingDelimiter(platform::ExpandFileName("."));
  const std::string level = folder + "leak_bench_level.map";
  const std::string points = folder + "leak_bench_level.pts";
  platform::WriteFileBytes(level, varnel::bench::LevelText(46, true));
  // A pointfile as long as BSP writes for a level this size, then a million points.
  for (int count : {5000, 1000000}) {
    platform::WriteFileBytes(points, varnel::bench::PathText(46, count));
    Measure(level, points, count, runs);
  }
  platform::DeleteFile(level);
  platform::DeleteFile(points);
  return 0;
}
