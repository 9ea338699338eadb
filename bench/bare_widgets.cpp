// The floor of a run that opens a window: a Qt Widgets program that shows one empty widget
// and ends as soon as it is shown. The main view's start is read against it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(640, 480);
    window.show();
    // Queued after the show: the event loop has handled the window's first events.
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
