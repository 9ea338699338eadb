#pragma once

namespace ps {

// Makes the machine's own services the platform's spooler (CUPS), vendor USB library and USB
// printing devices (the kernel's printer class driver).
void installSystemPlatform();

} // namespace ps
