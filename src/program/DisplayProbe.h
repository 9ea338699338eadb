#pragma once

#include <QStringList>

namespace ps {

// The platforms Qt tries in turn, as it picks them: QT_QPA_PLATFORM, or the session's kind
// before the default X11. Qt ends the process when none of them can start, so each is probed
// first: the reasons none can, or nothing when one can.
QStringList WhyNoDisplay();

// A session with a Wayland display and no X11 display: Qt's default would try X11 alone, so the
// Wayland platform is chosen (QT_QPA_PLATFORM) before it is probed and started.
void ChooseWaylandWithoutX11();

} // namespace ps
