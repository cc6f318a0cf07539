#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("pelm"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("PELM"));
    window.resize(1024, 700);
    window.show();
    return QApplication::exec();
}
