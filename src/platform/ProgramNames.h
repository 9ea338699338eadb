#pragma once

// The program's files, named where no library of it is loaded yet (the launcher has no Qt).
namespace ps {

// The windows of the program run in a second executable beside it, so that a run without
// windows never loads the window libraries. Its name is the program's with this suffix.
inline constexpr char kWindowsProgramSuffix[] = "-windows";

// The runs without windows are a library that the program loads once it knows that no window
// opens; a run with windows never loads it, nor Qt Core before the windows program does.
inline constexpr char kRunLibraryName[] = "libprinter-settings-run.so";

} // namespace ps
