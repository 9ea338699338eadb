/*
 * Exercises the ink wizards without a window: each stem is looked up with InkWizard::forStem, and
 * its views are produced by WizardStart, WizardNext and WizardBack, each step call taking the
 * previous view and returning the next. One table drives the full walk through pictures, texts and
 * button states. The other tests cover how stems are matched by letter case and which flags tell
 * the caller what to do at the start and end of a wizard.
 */
#include "ui/item/InkWizard.h"
#include "support/TestSupport.h"
#include "ui/common/FormSupport.h"

#include <gtest/gtest.h>

namespace ps {
namespace {

using G = TGlobalString;

// Every wizard of the picture page: its steps' texts, whether Back is offered.
struct StemCase {
    // The upper-case form plus the step number names the picture, so "Changebox" at step 2 expects
    // CHANGEBOX2.
    const char16_t* stem;
    // Pointers to members rather than strings: the text is read from MessageTable when a step is
    // checked. The length of the list is also the expected step count.
    std::vector<QString G::*> texts;
    // Applies to steps reached by Next, the first one included. Walking back, step 1 has Back off
    // whatever this says.
    bool back;
};

std::vector<StemCase> stemCases()
{
    const std::vector<QString G::*> head = {&G::Step1, &G::Step2, &G::Step3, &G::Step4, &G::Step5};
    const std::vector<QString G::*> box = {&G::bStep1, &G::bStep2, &G::bStep3, &G::bStep4,
                                           &G::bStep5};
    return {
        {u"Changehead", head, true},
        {u"Changebox", box, true},
        {u"ChangeboxC", box, true},
        {u"ChangeboxC_B", box, true},
        {u"ChangeheadA", {&G::A4Step1, &G::A4Step2, &G::A4Step3, &G::A4Step4}, true},
        {u"ChangeheadB",
         {&G::CStep1, &G::CStep2, &G::CStep3, &G::CStep4, &G::CStep5, &G::CStep6, &G::CStep7,
          &G::CStep8, &G::CStep9, &G::CStep10},
         true},
        {u"ChangeheadC", {&G::A4Step1}, false},
        {u"ChangeheadD",
         {&G::A4CStep1, &G::A4CStep2, &G::A4CStep3, &G::A4CStep4, &G::A4CStep5},
         true},
        {u"Changehead_TR3",
         {&G::TR3Step1, &G::TR3Step2, &G::TR3Step3, &G::TR3Step4, &G::TR3Step5, &G::TR3Step6,
          &G::TR3Step7, &G::TR3Step8, &G::TR3Step9},
         true},
        {u"Changehead_TR4", {&G::TR4Step1, &G::TR4Step2, &G::TR4Step3, &G::TR4Step4}, true},
        {u"ChangeboxA", {&G::A4Step5}, true},
        {u"ChangeboxB", {&G::A4Step5}, true},
        {u"ChangeboxD", {&G::A4Step5}, true},
    };
}

// Next from the start to the last step, then Back to the first: the picture, the text and
// the buttons at every step.
TEST(InkWizard, EveryStemWalksForwardAndBack)
{
    test::TestPlatform platform;
    const auto cases = stemCases();
    // A stem added to InkWizard without a row in the table fails here, so the walk cannot silently
    // skip it.
    EXPECT_EQ(qsizetype(cases.size()), InkWizard::stems().size());
    for (const StemCase& c : cases) {
        const QString stem = QString::fromUtf16(c.stem);
        SCOPED_TRACE(stem.toStdString());
        const std::optional<InkWizard> wizard = InkWizard::forStem(stem);
        ASSERT_TRUE(wizard);
        const int steps = int(c.texts.size());
        ASSERT_EQ(wizard->stepCount(), steps);

        // Step 0 is the state before the first picture; only Next leads out of it.
        WizardView view = WizardStart();
        EXPECT_EQ(view.step, 0);
        EXPECT_FALSE(view.backEnabled);
        EXPECT_TRUE(view.nextEnabled);
        EXPECT_FALSE(view.okEnabled);
        for (int step = 1; step <= steps; ++step) {
            view = WizardNext(*wizard, view);
            SCOPED_TRACE(step);
            EXPECT_EQ(view.step, step);
            EXPECT_EQ(view.picture, stem.toUpper() + QString::number(step));
            EXPECT_FALSE(LoadPicture(view.picture).isNull());
            // Steps count from 1 and texts from 0, so step 3 is compared with texts[2].
            EXPECT_EQ(view.text, MessageTable.*c.texts[size_t(step - 1)]);
            EXPECT_EQ(view.backEnabled, c.back);
            EXPECT_EQ(view.nextEnabled, step < steps);
            EXPECT_EQ(view.okEnabled, step == steps);
        }
        // Past the last step the walk starts again (the dialog never offers it: Next is off).
        const WizardView wrapped = WizardNext(*wizard, view);
        // The result goes into its own variable so that view stays on the last step, where the
        // walk back has to begin.
        EXPECT_EQ(wrapped.step, 1);
        EXPECT_EQ(wrapped.picture, stem.toUpper() + u'1');

        // With five steps this visits 4, 3, 2 and 1. A wizard with a single step skips the loop
        // and goes straight to the check below it.
        for (int step = steps - 1; step >= 1; --step) {
            view = WizardBack(*wizard, view);
            SCOPED_TRACE(step);
            EXPECT_EQ(view.step, step);
            EXPECT_EQ(view.picture, stem.toUpper() + QString::number(step));
            EXPECT_EQ(view.text, MessageTable.*c.texts[size_t(step - 1)]);
            EXPECT_EQ(view.backEnabled, step > 1);
            EXPECT_TRUE(view.nextEnabled);
            EXPECT_FALSE(view.okEnabled);
        }
        // Back stops at the first step.
        view = WizardBack(*wizard, view);
        EXPECT_EQ(view.step, 1);
        EXPECT_FALSE(view.backEnabled);
    }
}

// The _TR3 and _TR4 stems are found in other letter cases too, and stem() then returns the table's
// spelling, not the caller's. The remaining stems must match exactly, so "changehead" finds
// nothing.
TEST(InkWizard, StemsAreFoundAsSpelledExceptTheTrStems)
{
    EXPECT_TRUE(InkWizard::forStem(u"changehead_tr3"_qs));
    EXPECT_EQ(InkWizard::forStem(u"CHANGEHEAD_TR4"_qs)->stem(), u"Changehead_TR4"_qs);
    for (const char16_t* other : {u"changehead", u"CHANGEBOXA", u"Clean", u"Holecheck3C10", u""})
        EXPECT_FALSE(InkWizard::forStem(QString::fromUtf16(other)))
            << QString::fromUtf16(other).toStdString();
}

TEST(InkWizard, WhatTheFirstNextAndTheEndSend)
{
    const struct {
        const char16_t* stem;
        bool head;
        bool opensCartridge;
        // Set only in rows that also open the cartridge change, since it selects between two kinds
        // of that change.
        bool secondKind;
        // True for ChangeheadA and Changehead_TR3 but not for plain Changehead, so changing the
        // head does not by itself imply the serial check.
        bool serialAtEnd;
    } cases[] = {
        {u"Changehead", true, false, false, false},    {u"ChangeheadA", true, false, false, true},
        {u"Changehead_TR3", true, false, false, true}, {u"Changebox", false, false, false, false},
        {u"ChangeboxA", false, true, true, false},     {u"ChangeboxB", false, true, true, false},
        {u"ChangeboxC", false, true, false, false},    {u"ChangeboxC_B", false, true, false, false},
        {u"ChangeboxD", false, true, false, false},
    };
    for (const auto& c : cases) {
        const auto wizard = InkWizard::forStem(QString::fromUtf16(c.stem));
        ASSERT_TRUE(wizard);
        SCOPED_TRACE(wizard->stem().toStdString());
        EXPECT_EQ(wizard->changesHead(), c.head);
        EXPECT_EQ(wizard->opensCartridgeChange(), c.opensCartridge);
        EXPECT_EQ(wizard->cartridgeChangeOfSecondKind(), c.secondKind);
        EXPECT_EQ(wizard->checksSerialAtLastStep(), c.serialAtEnd);
    }
}

} // namespace
} // namespace ps
