#pragma once

// What printer-settings decides before it loads any library of its own or Qt: these need
// the C library only.
namespace ps {

// Whether the session names a display (or a Qt platform) the windows could open on.
bool DisplayAvailable();

// Whether the command line surely asks for a run with windows: a printer name alone, or with
// a mode written as a plain decimal number that is not 101 or 102 (modulo 256, as start-up
// reads it). Any other spelling of a mode is left to the run library, which reads it as
// start-up does and hands the run over when it has windows after all.
bool SurelyShowsWindows(int argc, const char* const* argv);

// What the run library's entry returns when the run belongs to the windows program.
inline constexpr int kHandOverToWindows = -1;

// The run library's entry: `int printer_settings_run(int argc, char** argv)`.
inline constexpr char kRunEntryName[] = "printer_settings_run";

} // namespace ps
