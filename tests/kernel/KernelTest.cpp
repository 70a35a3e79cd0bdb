// The kernel's model side: opening, saving and closing bundles, with the shipped example model
// copied into a temporary folder.
#include "kernel/Kernel.h"

#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "formula/Transform.h"
#include "model/Model.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString ExampleDir()
{
    return QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/Logistic/");
}

class Kernel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        FDir = QDir(FTemp.path()).canonicalPath() + u'/';
        FPreviousDir = QDir::currentPath();
        for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
            ASSERT_TRUE(QFile::copy(ExampleDir() + name, FDir + name)) << name.toStdString();
        SetWarningHandler([](const QString&) {});
    }
    void TearDown() override
    {
        SetWarningHandler({});
        QDir::setCurrent(FPreviousDir);
    }

    QString Bundle() const { return FDir + QStringLiteral("Logistic.zmd"); }
    QString File(const QString& ext) const { return FDir + QStringLiteral("Logistic") + ext; }

    QTemporaryDir FTemp;
    QString FDir;
    QString FPreviousDir;
    TKernel FKernel;
};

// Loading a bundle whose model file is present should give a full, non-black-box model with state
// variables and an experiment context. It should also record the bundle three ways: as the current
// file, as the newest model history entry, and through its folder as the user folder.
TEST_F(Kernel, OpensTheExampleBundleWithItsContext)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    ASSERT_NE(FKernel.Model(), nullptr);
    EXPECT_FALSE(FKernel.ModelAsIfNew());
    EXPECT_FALSE(FKernel.Model()->Blackbox());
    EXPECT_GT(FKernel.Model()->StateVars.Count(), 0);
    ASSERT_NE(FKernel.ExpContext(), nullptr);
    EXPECT_EQ(RootContainer().zmdFilename(), Bundle());
    EXPECT_EQ(RootContainer().ModelHistory(0), Bundle());
    // This equality holds only because FDir was canonicalised and ends with a slash.
    EXPECT_EQ(RootContainer().UserDir(), FDir);
}

// Setting a new description and marking the model changed makes SaveZMD rewrite the model file.
// Deleting the copied .mdl first shows that the file on disk afterwards was written by this save.
// The checksum taken before saving must come back unchanged after reopening.
TEST_F(Kernel, SavedChangedModelReopensTheSame)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    FKernel.Model()->MDesc = QStringLiteral("Saved by the kernel test");
    FKernel.Model()->setChanged(true);
    const int32_t checksum = FKernel.Model()->Checksum();
    QFile::remove(File(QStringLiteral(".mdl")));

    FKernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    EXPECT_FALSE(FKernel.ModelAsIfNew());
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral(".mdl"))));
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral(".meta_exp"))));

    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    EXPECT_EQ(FKernel.Model()->MDesc, QStringLiteral("Saved by the kernel test"));
    EXPECT_EQ(FKernel.Model()->Checksum(), checksum);
}

// This is the counterpart of the previous test. With no change to the model, SaveZMD must not
// write the .mdl again, so it stays deleted. The bundle and the meta_exp context file are still
// written.
TEST_F(Kernel, UnchangedModelSavesOnlyBundleAndContext)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    QFile::remove(File(QStringLiteral(".mdl")));
    QFile::remove(Bundle());

    FKernel.SaveZMD(error);
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(QFileInfo::exists(File(QStringLiteral(".mdl"))));
    EXPECT_TRUE(QFileInfo::exists(Bundle()));
    EXPECT_TRUE(QFileInfo::exists(File(QStringLiteral(".meta_exp"))));
}

// The error text is checked exactly, including the full path. A failed open must leave no model,
// and ModelAsIfNew must report true.
TEST_F(Kernel, MissingBundleLeavesNoModel)
{
    QString error;
    const QString missing = FDir + QStringLiteral("Nowhere.zmd");
    FKernel.LoadZMD(missing, error);
    EXPECT_EQ(error, QStringLiteral("Could not find file ") + missing);
    EXPECT_EQ(FKernel.Model(), nullptr);
    EXPECT_TRUE(FKernel.ModelAsIfNew());
}

TEST_F(Kernel, TheFormulaServiceFollowsTheSignRulePreferenceOfTheModel)
{
    // A model file not confirmed for the sign rule (no item 48) turns the check on for every parse.
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    // The shipped example is confirmed for the sign rule, so after the first load the formula
    // service does not check.
    EXPECT_FALSE(TransformSystem().CheckCompat());
    // Clearing the flag and saving only the model file yields a model file not confirmed for the
    // sign rule. The reload then reads it through the unchanged bundle.
    FKernel.Model()->Compat13Checked = false;
    FKernel.Model()->SaveModel(File(QStringLiteral(".mdl")), error);
    ASSERT_EQ(error, QString());
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    EXPECT_TRUE(Preferences().CheckCompat());
    EXPECT_TRUE(TransformSystem().CheckCompat());
    // A new model switches the formula service's check off again, whatever the previous model
    // required.
    FKernel.CreateModel();
    EXPECT_FALSE(TransformSystem().CheckCompat());
}

// A model was open before the damaged load. Afterwards the model, the context and the bundle name
// must all be gone, not left over from the earlier load.
TEST_F(Kernel, CorruptModelFileLeavesNoModelInUse)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());

    QFile file(File(QStringLiteral(".mdl")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file must be longer than the cut point, otherwise the resize would not shorten it.
    ASSERT_GT(file.size(), 240);
    file.resize(235);  // cut off in the middle of a record's value
    file.close();

    FKernel.LoadZMD(Bundle(), error);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(FKernel.Model(), nullptr);
    EXPECT_EQ(FKernel.ExpContext(), nullptr);
    EXPECT_TRUE(FKernel.ModelAsIfNew());
    EXPECT_EQ(RootContainer().zmdFilename(), QString());
}

TEST_F(Kernel, BlackBoxTakesItsNameFromTheContextFile)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    const QString name = FKernel.Model()->MName;
    FKernel.SaveZMD(error);  // writes the meta_exp file
    ASSERT_EQ(error, QString());
    QFile::remove(File(QStringLiteral(".mdl")));

    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    ASSERT_NE(FKernel.Model(), nullptr);
    EXPECT_TRUE(FKernel.Model()->Blackbox());
    EXPECT_EQ(FKernel.Model()->MName, name);
    EXPECT_EQ(FKernel.Model()->StateVars.Count(), 0);
    ASSERT_NE(FKernel.ExpContext(), nullptr);
}

// Only the bundle and the .mdl were copied into the folder, so after removing the .mdl neither a
// model file nor a meta_exp file exists.
TEST_F(Kernel, BlackBoxWithoutContextFileIsRefused)
{
    QFile::remove(File(QStringLiteral(".mdl")));
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    EXPECT_EQ(error, QStringLiteral("Without model, a meta_exp file is required"));
    EXPECT_EQ(FKernel.Model(), nullptr);
}

TEST_F(Kernel, NothingToSave)
{
    QString error;
    // Closing on a fresh kernel leaves nothing open. Both save calls must then fail with their own
    // fixed messages.
    FKernel.CloseModel();
    FKernel.SaveZMD(error);
    EXPECT_EQ(error, QStringLiteral("No model to save"));
    FKernel.SaveExpContext(error);
    EXPECT_EQ(error, QStringLiteral("No experiment context to save"));
}

TEST_F(Kernel, NewModelHasNoFileAndClosingForgetsTheBundle)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    // CreateModel replaces the loaded model with an empty one. It clears the bundle name, so a
    // later save has no file to go to.
    FKernel.CreateModel();
    ASSERT_NE(FKernel.Model(), nullptr);
    EXPECT_TRUE(FKernel.ModelAsIfNew());
    EXPECT_EQ(FKernel.Model()->StateVars.Count(), 0);
    EXPECT_EQ(RootContainer().zmdFilename(), QString());
    FKernel.CloseModel();
    EXPECT_EQ(FKernel.Model(), nullptr);
}

}  // namespace

// ---- The experiment side ----

TEST_F(Kernel, NewExperimentFollowsTheContextAndSurvivesClosingTheModel)
{
    // A new experiment takes its integration method from the context and its state variables, here
    // N, from the model. It gets no file name until one is set.
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    FKernel.CreateExperiment(error);
    ASSERT_EQ(error, QString());
    ASSERT_NE(FKernel.Experiment(), nullptr);
    EXPECT_TRUE(FKernel.ExpAsIfNew());
    EXPECT_FALSE(FKernel.ExpDataAvailable());
    EXPECT_EQ(FKernel.Experiment()->MMethod, FKernel.ExpContext()->DefIntegrationMethod());
    EXPECT_NE(FKernel.Experiment()->ExpStateVars.Find(QStringLiteral("N")), nullptr);
    EXPECT_EQ(RootContainer().expFilename(), QString());

    // The experiment does not depend on the open model. Only CloseExperiment removes it, and that
    // also leaves no experiment data.
    FKernel.CloseModel();
    EXPECT_NE(FKernel.Experiment(), nullptr);
    FKernel.CloseExperiment();
    EXPECT_EQ(FKernel.Experiment(), nullptr);
    EXPECT_FALSE(FKernel.ExpDataAvailable());
}

TEST_F(Kernel, SavedExperimentReopensWithItsValuesAndEntersTheHistory)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    FKernel.CreateExperiment(error);
    ASSERT_EQ(error, QString());
    TExpStateVar* n = FKernel.Experiment()->ExpStateVars.Find(QStringLiteral("N"));
    ASSERT_NE(n, nullptr);
    n->Value = QStringLiteral("25");
    const QString file = FDir + QStringLiteral("runs/first.exp");
    // SaveExperiment takes no path; it uses the name set here. The runs subfolder does not exist
    // yet, so the save must create it.
    RootContainer().SetExpName(file);

    FKernel.SaveExperiment(error);
    ASSERT_EQ(error, QString());
    EXPECT_FALSE(FKernel.ExpAsIfNew());
    EXPECT_TRUE(QFileInfo::exists(file));  // the experiment folder was made
    // The history keeps the path relative to the bundle's folder, while expFilename keeps the full
    // path.
    EXPECT_EQ(RootContainer().ExpHistory(0), QStringLiteral("runs/first.exp"));

    FKernel.CloseExperiment();
    FKernel.LoadExperiment(file, error);
    ASSERT_EQ(error, QString());
    EXPECT_FALSE(FKernel.ExpAsIfNew());
    EXPECT_EQ(FKernel.Experiment()->ExpStateVars.Find(QStringLiteral("N"))->Value, QStringLiteral("25"));
    EXPECT_EQ(RootContainer().expFilename(), file);
}

TEST_F(Kernel, FailedExperimentLoadLeavesNoExperimentAndNoHistoryEntry)
{
    QString error;
    FKernel.LoadZMD(Bundle(), error);
    ASSERT_EQ(error, QString());
    const QString damaged = FDir + QStringLiteral("damaged.exp");
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an experiment file at all");
    file.close();
    // The count is taken before the failed load to show that a file which does not load is not
    // added to the history.
    const int before = RootContainer().ExpHistoryCount();

    FKernel.LoadExperiment(damaged, error);
    EXPECT_NE(error, QString());
    EXPECT_EQ(FKernel.Experiment(), nullptr);
    EXPECT_TRUE(FKernel.ExpAsIfNew());
    EXPECT_EQ(RootContainer().ExpHistoryCount(), before);

    // A file that does not exist must also fail, and leave no experiment.
    FKernel.LoadExperiment(FDir + QStringLiteral("missing.exp"), error);
    EXPECT_NE(error, QString());
    EXPECT_EQ(FKernel.Experiment(), nullptr);
}

TEST_F(Kernel, NoExperimentWithoutAContextAndNothingToSave)
{
    QString error;
    // On a fresh kernel neither an experiment nor a model is open.
    FKernel.SaveExperiment(error);
    EXPECT_EQ(error, QStringLiteral("No experiment to save"));
    FKernel.CreateExperiment(error);  // no model open: no context can be made
    EXPECT_EQ(error, QStringLiteral("The model has no experiment context"));
    EXPECT_EQ(FKernel.Experiment(), nullptr);
}
