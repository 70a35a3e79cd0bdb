// Saving an expansion as a new bundle: the dialog texts, the overwrite question, the files
// written, and failures that are shown and leave the expanded model ready to be saved again.
#include "check/ArrayExpansion.h"

#include "CheckFixture.h"
#include "check/CheckSession.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Answers the dialogs as told and records what the save asked and showed.
class TFakeEnvironment : public TExpansionSaveEnvironment {
public:
  // The path the save dialog returns; left empty it acts as a cancelled dialog, as
  // CancelledDialogDoesNothing shows.
  QString Choice;
  bool AnswerYes = false;
  // When not empty, WriteBundle returns it at once without writing or recording anything.
  QString BundleError;

  // The four arguments of the last ChooseBundleName call, in the order title, extension, filter,
  // folder.
  QStringList Dialog;
  QStringList Questions, Errors, Informations;
  // Bundles holds ZMD and MDL names in pairs, in the order WriteBundle received them.
  QStringList Bundles, History;

  QString ChooseBundleName(const QString& title, const QString& defaultExtension, const QString& filter,
                           const QString& startFolder) override {
    Dialog = {title, defaultExtension, filter, startFolder};
    return Choice;
  }
  // A fixed folder that the tests expect back as the dialog's start folder.
  QString UserDir() override { return QStringLiteral("/home/modeller/models/"); }
  bool AskYesNo(const QString& question) override {
    Questions << question;
    return AnswerYes;
  }
  void ShowError(const QString& message) override { Errors << message; }
  void ShowInformation(const QString& message) override { Informations << message; }
  // On success it writes a small ZMD file, so a later save to the same name finds the file there,
  // and it returns an empty message.
  QString WriteBundle(const QString& zmdFilename, const QString& mdlFilename) override {
    if (!BundleError.isEmpty()) return BundleError;
    Bundles << zmdFilename << mdlFilename;
    QFile file(zmdFilename);
    if (file.open(QIODevice::WriteOnly)) file.write("[Files]\n");
    return {};
  }
  void AddToModelHistory(const QString& zmdFilename) override { History << zmdFilename; }
};

// State x, indexed by i over family n of size 2, expanded by ExpandModel; a null result means the
// expansion failed.
std::unique_ptr<TModel> ExpandedModel() {
  auto model = NewModel();
  model->setUsesArrays(true);
  model->ArrayFamilies()->Add("n", new TFamilyInfo("n", "2"));
  AddState(*model, "x", "-x[i]")->AddIndex("i", "n", 1);
  return ExpandModel(*model);
}

// The placeholder makes an absent file compare unequal to any file written later.
QByteArray Contents(const QString& fileName) {
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Both texts break lines with \r\n, the way the code under test shows them.
const QString kSaved = QStringLiteral("Expanded model has successfully been saved\r\nOpen it for running the model");
const QString kOverwrite = QStringLiteral("One or both model files (ZMD and/or MDL) already exist\r\nOverwrite?");

}  // namespace

// The chosen name has no extension and neither folder exists. SaveExpansion adds .zmd, puts the
// .mdl beside it and creates the folders without asking anything. It then hands both names to
// WriteBundle, adds the ZMD to the history, reports success and clears ChangedSinceSave.
TEST(ExpansionSave, WritesTheModelFileAndTheBundleInANewFolder) {
  QTemporaryDir dir;
  std::unique_ptr<TModel> expanded = ExpandedModel();
  ASSERT_TRUE(expanded);
  TFakeEnvironment environment;
  environment.Choice = dir.filePath("new/folder/pop");  // no extension, folder does not exist

  EXPECT_TRUE(SaveExpansion(*expanded, environment));
  EXPECT_EQ(environment.Dialog, QStringList({"Save Expanded Model", "zmd",
                                             "Zelto Model Definition|*.zmd|All files|*.*",
                                             "/home/modeller/models/"}));
  const QString zmd = dir.filePath("new/folder/pop.zmd");
  const QString mdl = dir.filePath("new/folder/pop.mdl");
  EXPECT_TRUE(environment.Questions.isEmpty());
  EXPECT_TRUE(environment.Errors.isEmpty());
  EXPECT_EQ(environment.Bundles, QStringList({zmd, mdl}));
  EXPECT_EQ(environment.History, QStringList({zmd}));
  EXPECT_EQ(environment.Informations, QStringList({kSaved}));
  EXPECT_FALSE(expanded->ChangedSinceSave);

  // The written model file loads as a plain model under the expanded name, with its element x_2.
  TModel loaded;
  QString error;
  loaded.LoadModel(mdl, error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  EXPECT_EQ(loaded.MName, "Test (expanded)");
  EXPECT_TRUE(loaded.StateVars.Contains("x_2"));
  EXPECT_FALSE(loaded.UsesArrays());
}

// Choice is left empty, so the dialog counts as cancelled: the result is false and nothing is
// written or shown.
TEST(ExpansionSave, CancelledDialogDoesNothing) {
  std::unique_ptr<TModel> expanded = ExpandedModel();
  TFakeEnvironment environment;
  EXPECT_FALSE(SaveExpansion(*expanded, environment));
  EXPECT_TRUE(environment.Bundles.isEmpty());
  EXPECT_TRUE(environment.Informations.isEmpty());
  EXPECT_TRUE(environment.Errors.isEmpty());
}

// One existing file of the pair is enough for the single overwrite question. No returns false and
// leaves both files as they were; Yes writes a new model file and reports success.
TEST(ExpansionSave, AsksBeforeOverwritingEitherFile) {
  struct Case {
    const char* what;
    bool bundleExists;
    bool modelExists;
    bool answerYes;
  };
  const Case cases[] = {
      {"bundle exists, No", true, false, false},
      {"model file exists, No", false, true, false},
      {"both exist, No", true, true, false},
      {"both exist, Yes", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QTemporaryDir dir;
    const QString zmd = dir.filePath("old.zmd"), mdl = dir.filePath("old.mdl");
    auto write = [](const QString& name, const char* text) {
      QFile file(name);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(text);
    };
    if (c.bundleExists) write(zmd, "old bundle");
    if (c.modelExists) write(mdl, "old model");
    // Taken before the save, with the placeholder standing for any file the case did not create.
    const QByteArray bundleBefore = Contents(zmd), modelBefore = Contents(mdl);

    std::unique_ptr<TModel> expanded = ExpandedModel();
    TFakeEnvironment environment;
    environment.Choice = zmd;
    environment.AnswerYes = c.answerYes;
    EXPECT_EQ(SaveExpansion(*expanded, environment), c.answerYes);
    EXPECT_EQ(environment.Questions, QStringList({kOverwrite}));
    if (c.answerYes) {
      EXPECT_NE(Contents(mdl), modelBefore);
      EXPECT_EQ(environment.Informations, QStringList({kSaved}));
    } else {
      EXPECT_EQ(Contents(zmd), bundleBefore);
      EXPECT_EQ(Contents(mdl), modelBefore);
      EXPECT_TRUE(environment.Bundles.isEmpty());
      EXPECT_TRUE(environment.Informations.isEmpty());
    }
  }
}

// A file named blocked means neither blocked/ nor blocked/pop.mdl can be created. The model file
// is written before the bundle, so the one error names pop.mdl, WriteBundle is not reached and
// ChangedSinceSave stays true.
TEST(ExpansionSave, FailuresAreShownAndTheModelCanBeSavedAgain) {
  QTemporaryDir dir;
  // A file where the folder should be: neither the folder nor the model file can be made.
  QFile blocker(dir.filePath("blocked"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();

  std::unique_ptr<TModel> expanded = ExpandedModel();
  TFakeEnvironment environment;
  environment.Choice = dir.filePath("blocked/pop.zmd");
  EXPECT_FALSE(SaveExpansion(*expanded, environment));
  ASSERT_EQ(environment.Errors.size(), 1);
  // The message starts with the fixed heading and the model file's full path, each followed by
  // \r\n.
  EXPECT_TRUE(environment.Errors[0].startsWith("Error saving file\r\n" + dir.filePath("blocked/pop.mdl") + "\r\n"))
      << environment.Errors[0].toStdString();
  EXPECT_TRUE(environment.Bundles.isEmpty());
  EXPECT_TRUE(environment.History.isEmpty());
  EXPECT_TRUE(environment.Informations.isEmpty());
  EXPECT_TRUE(expanded->ChangedSinceSave);

  // The bundle file fails: shown as given, nothing added to the history, no success.
  environment = TFakeEnvironment();
  environment.Choice = dir.filePath("pop.zmd");
  // This time the model file is written but WriteBundle fails, and its message is shown as given.
  environment.BundleError = "Error saving file\r\npop.zmd\r\nDisk full";
  EXPECT_FALSE(SaveExpansion(*expanded, environment));
  EXPECT_EQ(environment.Errors, QStringList({"Error saving file\r\npop.zmd\r\nDisk full"}));
  EXPECT_TRUE(environment.History.isEmpty());
  EXPECT_TRUE(environment.Informations.isEmpty());

  // The same model saved again where it can be.
  environment = TFakeEnvironment();
  environment.Choice = dir.filePath("pop.zmd");
  environment.AnswerYes = true;  // the model file of the attempt before exists
  // With the overwrite question answered Yes, the same expanded model now saves.
  EXPECT_TRUE(SaveExpansion(*expanded, environment));
  EXPECT_EQ(environment.Informations, QStringList({kSaved}));
}

// The first ExpandOrSave expands the array model and the session keeps the result. The second
// hands that held expansion to the save hook, which writes a.mdl. The session keeps its expansion
// and the array model keeps its name.
TEST(ExpansionSave, CheckWindowSavesTheExpansionItHolds) {
  QTemporaryDir dir;
  auto model = NewModel();
  model->setUsesArrays(true);
  model->ArrayFamilies()->Add("n", new TFamilyInfo("n", "3"));
  AddAux(*model, "a", "i * 2")->AddIndex("i", "n", 1);
  TFakeEnvironment environment;
  environment.Choice = dir.filePath("a.zmd");
  auto expand = ExpansionHook();
  auto save = ExpansionSaveHook(environment);

  TCheckSession session;
  ASSERT_TRUE(session.Init(model.get(), false));
  session.ExpandOrSave(expand, save);
  ASSERT_TRUE(session.ExpandedModel());
  session.ExpandOrSave(expand, save);
  EXPECT_EQ(environment.Informations, QStringList({kSaved}));
  EXPECT_TRUE(QFile::exists(dir.filePath("a.mdl")));
  EXPECT_TRUE(session.ExpandedModel());  // still held by the window
  EXPECT_EQ(model->MName, "Test");       // the array model stays as it was
}
