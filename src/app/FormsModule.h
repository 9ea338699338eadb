#pragma once

#include <functional>

// The windows are a module of their own (Qt Gui, Qt Widgets and the forms) that the program
// loads only for a run that opens one; this is what the two sides agree on.
namespace ps {

// What a run with windows does around start-up: registers the forms and the message boxes,
// and takes them down again after.
struct WindowHooks {
    std::function<void()> setUp;
    std::function<void()> tearDown;
};

// The module's file, in the installation's library folder for the program (found relative to
// the program, as the build puts it too).
inline constexpr char kFormsModuleName[] = "printer-settings-forms.so";

// The rest of the run once the windows' application object exists: start-up with the hooks.
using RunWithHooks = std::function<int(const WindowHooks&)>;

// The module's entry, `printer_settings_forms`: makes the application object from the
// process's arguments (Qt's own options are taken out of them) and runs the program with the
// forms' hooks. Returns the exit status.
using FormsEntry = int (*)(int& argc, char** argv, const RunWithHooks& run);
inline constexpr char kFormsEntryName[] = "printer_settings_forms";

} // namespace ps
