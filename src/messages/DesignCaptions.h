#pragma once

#include <QString>
#include <span>

namespace ps {

// The fixed texts of the design that are not messages (a button's caption, start-up and USB
// faults), in the program's language; the field name is the key in the resource's
// [Captions] section. Filled by LoadMessageTable together with MessageTable; until then, and
// for a caption the resource lacks, each holds its design text.
struct TDesignCaptions {
#define DESIGN_CAPTION(name, builtIn) QString name = QString::fromUtf16(builtIn);
#include "DesignCaptions.def"
#undef DESIGN_CAPTION
};

// Filled once before start-up, read-only afterwards.
extern TDesignCaptions DesignCaptions;

// One caption: its key, where it lives in the record and its built-in (design) text.
struct DesignCaptionField {
    const char* name;
    QString TDesignCaptions::*field;
    const char16_t* builtIn;
};
std::span<const DesignCaptionField> DesignCaptionFields();

} // namespace ps
