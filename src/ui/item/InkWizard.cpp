/*
 * Maps a picture stem to its wizard and computes the walk through its steps. One table holds the
 * stems with their step texts; forStem copies a matching entry into an InkWizard, whose list of
 * texts gives the step count. WizardStart makes the view at step 0, and WizardNext and WizardBack
 * derive a new view from the current one without changing it, so the caller must keep the result
 * and pass it in the next time.
 */
#include "InkWizard.h"

namespace ps {

namespace {

using Texts = std::vector<QString TGlobalString::*>;
using G = TGlobalString;

struct StemEntry {
    const char16_t* stem;
    bool anyCase;
    bool head;
    // Member pointers rather than strings: a text is read from MessageTable only when it is asked
    // for. Their number is also the number of steps.
    Texts texts;
};

const std::vector<StemEntry>& table()
{
    static const std::vector<StemEntry> entries = {
        {u"Changehead", false, true, {&G::Step1, &G::Step2, &G::Step3, &G::Step4, &G::Step5}},
        {u"Changebox", false, false, {&G::bStep1, &G::bStep2, &G::bStep3, &G::bStep4, &G::bStep5}},
        {u"ChangeboxC", false, false, {&G::bStep1, &G::bStep2, &G::bStep3, &G::bStep4, &G::bStep5}},
        {u"ChangeboxC_B",
         false,
         false,
         {&G::bStep1, &G::bStep2, &G::bStep3, &G::bStep4, &G::bStep5}},
        {u"ChangeheadA", false, true, {&G::A4Step1, &G::A4Step2, &G::A4Step3, &G::A4Step4}},
        {u"ChangeheadB",
         false,
         true,
         {&G::CStep1, &G::CStep2, &G::CStep3, &G::CStep4, &G::CStep5, &G::CStep6, &G::CStep7,
          &G::CStep8, &G::CStep9, &G::CStep10}},
        {u"ChangeheadC", false, true, {&G::A4Step1}},
        {u"ChangeheadD",
         false,
         true,
         {&G::A4CStep1, &G::A4CStep2, &G::A4CStep3, &G::A4CStep4, &G::A4CStep5}},
        {u"Changehead_TR3",
         true,
         true,
         {&G::TR3Step1, &G::TR3Step2, &G::TR3Step3, &G::TR3Step4, &G::TR3Step5, &G::TR3Step6,
          &G::TR3Step7, &G::TR3Step8, &G::TR3Step9}},
        {u"Changehead_TR4", true, true, {&G::TR4Step1, &G::TR4Step2, &G::TR4Step3, &G::TR4Step4}},
        {u"ChangeboxA", false, false, {&G::A4Step5}},
        {u"ChangeboxB", false, false, {&G::A4Step5}},
        {u"ChangeboxD", false, false, {&G::A4Step5}},
    };
    return entries;
}

} // namespace

std::optional<InkWizard> InkWizard::forStem(const QString& stem)
{
    for (const StemEntry& entry : table()) {
        // The wizard keeps the table's spelling, not the caller's, so that later exact comparisons
        // of the stem hold: "changehead_tr3" yields "Changehead_TR3".
        const QString name = QString::fromUtf16(entry.stem);
        if (stem.compare(name, entry.anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0)
            return InkWizard(name, entry.head, entry.texts);
    }
    return std::nullopt;
}

QStringList InkWizard::stems()
{
    QStringList names;
    for (const StemEntry& entry : table())
        names.append(QString::fromUtf16(entry.stem));
    return names;
}

QString InkWizard::picture(int step) const
{
    return m_stem.toUpper() + QString::number(step);
}

QString InkWizard::text(int step) const
{
    if (step < 1 || step > stepCount())
        return {};
    // Steps count from 1 and the list from 0; step 0 of the start view was turned away above.
    return MessageTable.*m_texts[size_t(step - 1)];
}

bool InkWizard::opensCartridgeChange() const
{
    static const QStringList stems = {u"ChangeboxA"_qs, u"ChangeboxB"_qs, u"ChangeboxC"_qs,
                                      u"ChangeboxC_B"_qs, u"ChangeboxD"_qs};
    return stems.contains(m_stem);
}

bool InkWizard::cartridgeChangeOfSecondKind() const
{
    return m_stem == u"ChangeboxA" || m_stem == u"ChangeboxB";
}

WizardView WizardStart()
{
    return WizardView{};
}

WizardView WizardNext(const InkWizard& wizard, const WizardView& current)
{
    WizardView next = current;
    // ChangeheadA has 4 steps: 0 leads to 1, 3 to 4, and 4 to 1 again.
    next.step = current.step >= wizard.stepCount() ? 1 : current.step + 1;
    if (next.step == wizard.stepCount()) {
        next.okEnabled = true;
        next.nextEnabled = false;
    }
    if (wizard.hasBack())
        next.backEnabled = true;
    next.picture = wizard.picture(next.step);
    next.text = wizard.text(next.step);
    return next;
}

WizardView WizardBack(const InkWizard& wizard, const WizardView& current)
{
    WizardView back = current;
    // Back is already enabled at step 1 when Next led there; pressing it then stays at 1, since
    // max(1, 0) is 1, and disables it.
    back.step = std::max(1, current.step - 1);
    if (back.step == 1)
        back.backEnabled = false;
    back.okEnabled = false;
    back.nextEnabled = true;
    back.picture = wizard.picture(back.step);
    back.text = wizard.text(back.step);
    return back;
}

} // namespace ps
