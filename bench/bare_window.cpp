// The reference of the start-up bench: a bare Qt window program. It shows an empty window of the
// main window's size and, once the window has been painted the first time, writes "shown" and a
// line end on its standard output and ends, as pelm does when the bench asks it
// (PELM_QUIT_WHEN_SHOWN), so that both are timed from their start to the same moment.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

class FirstPaintWatch final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, QCoreApplication::instance(), [] {
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return false;
    }
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.installEventFilter(new FirstPaintWatch(&window));
    window.show();
    return QApplication::exec();
}
