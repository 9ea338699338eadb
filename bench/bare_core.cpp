// The floor of a windowless run: a Qt Core program that starts its application object and
// ends at once. The whole-process figures of the silent modes are read against it.
#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
