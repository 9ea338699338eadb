// printer-settings: reads and sets the settings of the maker's dot-matrix and ink-jet printers.
//
// The command line is read once, before any application object. A run that opens windows loads
// the forms module (Qt Gui, Qt Widgets and the windows); the others (the silent modes and the
// command-line tools) need Qt Core only, so they never load the window libraries and run where
// no display server's libraries are installed.
#include "FormsLoader.h"
#include "ProgramShell.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    const ps::CommandLine commandLine = ps::ReadCommandLine(argc, argv);
    if (commandLine.showsWindows && ps::DisplayNamed())
        return ps::RunWithWindows(argc, argv, commandLine);
    QCoreApplication application(argc, argv);
    return ps::RunProgram(commandLine, nullptr);
}
