// What the check window shows and decides: status texts, closing after a clean check, the
// Expand/Save button and the expansion hook.
#include "CheckFixture.h"

#include "check/CheckSession.h"

#include <gtest/gtest.h>

namespace {

// Passing true to Init asks the session to close after a clean check. The model is marked changed
// first so the test can show that a clean check sets CheckOk, keeps ChangedSinceSave set and
// clears Changed.
TEST(CheckSession, CleanCheckClosesWhenAskedAndSetsTheFlags) {
  auto model = NewModel();
  AddAux(*model, "a", "1");
  model->setChanged(true);
  TCheckSession session;
  EXPECT_TRUE(session.Init(model.get(), true));
  EXPECT_EQ(session.StatusText(), " No errors found");
  EXPECT_TRUE(session.CloseRequested());
  EXPECT_TRUE(model->CheckOk);
  EXPECT_TRUE(model->ChangedSinceSave);
  EXPECT_FALSE(model->Changed());
  EXPECT_FALSE(session.Busy());
  EXPECT_FALSE(session.ExpandVisible());
  EXPECT_EQ(session.Caption(), "Check: Error list");
}

// The formula "b" names nothing in the model, so Init reports one error. After row 1 is set to
// "1", a re-check finds none, but the close request stays cleared.
TEST(CheckSession, FailingCheckClearsTheCloseFlagForTheNextCheck) {
  auto model = NewModel();
  auto* a = AddAux(*model, "a", "b");
  TCheckSession session;
  EXPECT_FALSE(session.Init(model.get(), true));
  EXPECT_EQ(session.StatusText(), " Finished checking, 1 errors found");
  EXPECT_FALSE(session.CloseIfNoError());
  EXPECT_FALSE(session.CloseRequested());
  EXPECT_FALSE(model->CheckOk);
  EXPECT_TRUE(session.Html().contains("Unknown name b"));

  a->FormulaList.SetFormula(1, "1");
  session.Check();
  EXPECT_EQ(session.NrErrors(), 0);
  EXPECT_FALSE(session.CloseRequested());  // the window stays open now
  EXPECT_EQ(session.LinkClicked("a#a"), "a");
}

TEST(CheckSession, ArrayModelsAreExpandedThroughTheHookAndThenSaved) {
  auto model = NewModel();
  model->setUsesArrays(true);
  model->ArrayFamilies()->Add("fam", new TFamilyInfo("fam", "2"));
  AddAux(*model, "a", "i")->AddIndex("i", "fam");
  TCheckSession session;
  ASSERT_TRUE(session.Init(model.get(), false));
  EXPECT_TRUE(session.ExpandVisible());
  EXPECT_EQ(session.ExpandCaption(), "&Expand");

  // An expansion callback that returns null leaves no expanded model, and the status reports the
  // failure.
  session.ExpandOrSave([](const TModel&) { return std::unique_ptr<TModel>(); }, {});
  EXPECT_EQ(session.StatusText(), " Could not expand model");
  EXPECT_EQ(session.ExpandedModel(), nullptr);

  auto expand = [](const TModel&) {
    auto plain = NewModel();
    AddAux(*plain, "a", "a");  // the expansion shows its cycle: plain models get dependency results
    return plain;
  };
  int saved = 0;
  // After a successful expansion the button turns into Save, so the second ExpandOrSave call below
  // runs the save callback once instead of expanding again.
  session.ExpandOrSave(expand, [&](TModel&) { ++saved; });
  ASSERT_NE(session.ExpandedModel(), nullptr);
  EXPECT_EQ(session.Caption(), "Expansion Check: Error list");
  EXPECT_EQ(session.Errors().value(0).Message, "Component is self-dependent");
  EXPECT_EQ(session.ExpandCaption(), "&Save...");
  EXPECT_TRUE(session.ExpandVisible());
  session.ExpandOrSave(expand, [&](TModel&) { ++saved; });
  EXPECT_EQ(saved, 1);

  // A new check drops the expanded model and restores the plain caption.
  session.Check();
  EXPECT_EQ(session.ExpandedModel(), nullptr);
  EXPECT_EQ(session.Caption(), "Check: Error list");
}

}  // namespace
