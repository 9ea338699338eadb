#pragma once

#include "messages/MessageTable.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// The replacement wizards of the picture page: which stems have one, their numbered step
// pictures and step texts, and the state of Back, Next and OK at each step. Plain data, kept
// apart from the dialog so that every stem's walk can be checked without a window.
namespace ps {

class InkWizard {
public:
    // The wizard of a picture stem ("ChangeheadB"), or nothing for a page without one.
    // "Changehead_TR3" and "Changehead_TR4" are found in any case, the others as spelled.
    static std::optional<InkWizard> forStem(const QString& stem);
    // Every stem that has a wizard, as the table spells it.
    static QStringList stems();

    const QString& stem() const { return m_stem; }
    int stepCount() const { return int(m_texts.size()); }
    // The step picture's resource name: the stem and the step number ("CHANGEHEADB10").
    QString picture(int step) const;
    // The step text in the program's language; empty outside 1..stepCount().
    QString text(int step) const;

    // A print-head change (Changehead, ChangeheadA-D, Changehead_TR3/TR4).
    bool changesHead() const { return m_head; }
    // The first Next opens a cartridge change on the printer (ChangeboxA, B, C, C_B, D).
    bool opensCartridgeChange() const;
    // The cartridge change is finished with 10 07 and abandoned with 10 08 (ChangeboxA, B).
    bool cartridgeChangeOfSecondKind() const;
    // The head serial number is checked again before the last step (ChangeheadA-D, TR3, TR4).
    bool checksSerialAtLastStep() const { return m_head && m_stem != u"Changehead"; }
    // Back is offered once the walk has begun (all but ChangeheadC).
    bool hasBack() const { return m_stem != u"ChangeheadC"; }

private:
    InkWizard(QString stem, bool head, std::vector<QString TGlobalString::*> texts)
        : m_stem(std::move(stem)), m_head(head), m_texts(std::move(texts))
    {
    }

    QString m_stem;
    bool m_head;
    std::vector<QString TGlobalString::*> m_texts;
};

// What the page shows at a step and which wizard buttons are enabled.
struct WizardView {
    int step = 0;
    QString picture;
    QString text;
    bool backEnabled = false;
    bool nextEnabled = true;
    bool okEnabled = false;

    bool operator==(const WizardView&) const = default;
};

// The page as it is built: Next says Start, Back and OK are disabled, no step yet.
WizardView WizardStart();
// Next from `current` (0 before the first): the following step, back to 1 after the last;
// at the last step OK takes over from Next. Back is kept as `current` had it except that the
// walk enables it on stems that have it.
WizardView WizardNext(const InkWizard& wizard, const WizardView& current);
// Back from `current`: the step before, at least 1, where Back is disabled; OK is disabled
// and Next enabled again.
WizardView WizardBack(const InkWizard& wizard, const WizardView& current);

} // namespace ps
