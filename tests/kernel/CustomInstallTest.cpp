// Installing a customised model for a class: the copies and the new bundle, the folder rules, and
// a class opening the installed model with its restrictions.
#include "kernel/CustomInstall.h"

#include "access/CustomModel.h"
#include "access/ModelRights.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "util/IniFile.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"

#include "FullFileSystem.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test gets its own temporary root holding a teacher folder with copies of the example
// bundle and model, so the shipped example is never touched; the class folder is only named here,
// not created.
class CustomInstall : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        // The canonical form with a trailing separator lets every folder below it be built by
        // plain concatenation and spelled the same way as the paths the tests expect in messages
        // and questions.
        FRoot = QDir(FTemp.path()).canonicalPath() + u'/';
        FTeacher = FRoot + QStringLiteral("teacher/");
        FClass = FRoot + QStringLiteral("class/");
        // Only the teacher folder is made, so the first install into the class folder has to ask
        // whether to create it.
        QDir().mkpath(FTeacher);
        // TearDown sets this back, so a working-directory change made during one test does not
        // carry into the next.
        FPreviousDir = QDir::currentPath();
        const QString example = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/Logistic/");
        for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
            ASSERT_TRUE(QFile::copy(example + name, FTeacher + name));
        SetWarningHandler([](const QString&) {});
    }
    void TearDown() override
    {
        SetWarningHandler({});
        QDir::setCurrent(FPreviousDir);
    }

    QString Teacher(const QString& ext) const { return FTeacher + QStringLiteral("Logistic") + ext; }

    // The teacher protects the model and hides N from the class.
    void Customise()
    {
        QString error;
        // The password is set and the bundle saved before the customisation is loaded, and the
        // class later opens the installed bundle without knowing that password.
        FKernel.LoadZMD(Teacher(".zmd"), error);
        ASSERT_EQ(error, QString());
        ASSERT_EQ(FKernel.Rights()->SetPassword(QStringLiteral("teacher")), QString());
        FKernel.SaveZMD(error);
        ASSERT_EQ(error, QString());
        ASSERT_EQ(FKernel.LoadCustomModel(), QString());
        FKernel.CustomModel()->TargetGroup = QStringLiteral("Class 2b");
        TPrivileges& privileges = FKernel.CustomModel()->Privileges();
        // All state variables are granted first and then N alone is set to 0, so the class sees r
        // but not N.
        privileges.setProtectionMode(1);
        privileges.PrivStateVars()->setForAllComponents(true);
        privileges.PrivStateVars()->SetComponent(QStringLiteral("N"), 0);
        ASSERT_EQ(FKernel.SaveCustomModel(), QString());
        // Closed so that the kernel holds no model when an install or a later load runs.
        FKernel.CloseModel();
    }

    // Help and tabular files stay empty unless a test adds them.
    TInstallSelection Selection() const
    {
        TInstallSelection selection;
        selection.Model = Teacher(".mdl");
        selection.Privileges = Teacher(".prv");
        selection.Customization = Teacher(".cst");
        return selection;
    }

    // The questions are cleared on each call so that only this install's questions are compared;
    // the callback records each one and returns the given answer, and false leads to Declined.
    TInstallOutcome Install(const QString& destination, const TInstallSelection& selection, bool answer = true)
    {
        FQuestions.clear();
        return InstallCustomModel(Teacher(".zmd"), destination, FRoot, selection,
                                  [&](const QString& question) {
                                      FQuestions << question;
                                      return answer;
                                  },
                                  FMessage);
    }

    // Members are destroyed in reverse order, so FKernel goes before FTemp removes the folder its
    // files are in.
    QTemporaryDir FTemp;
    QString FRoot, FTeacher, FClass, FPreviousDir, FMessage;
    QStringList FQuestions;
    TKernel FKernel;
};

TEST_F(CustomInstall, TheClassOpensTheInstalledModelWithItsRestrictions)
{
    Customise();
    ASSERT_EQ(Install(FClass, Selection()), TInstallOutcome::Installed) << FMessage.toStdString();
    EXPECT_EQ(FMessage, QStringLiteral("Succesfully installed"));
    // Exactly one question is asked: the prompt to create the missing class folder, with its path
    // in brackets.
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("[") + FClass + QStringLiteral("] does not exist, create this directory?")});
    for (const char* ext : {".zmd", ".mdl", ".prv", ".cst"})
        EXPECT_TRUE(QFile::exists(FClass + QStringLiteral("Logistic") + ext)) << ext;
    // The install stores its destination as the preferred install directory.
    EXPECT_EQ(Preferences().InstallDirectory(), FClass);

    QString error;
    FKernel.LoadZMD(FClass + QStringLiteral("Logistic.zmd"), error);
    ASSERT_EQ(error, QString());
    EXPECT_FALSE(FKernel.Model()->Blackbox());
    // Without the teacher's password the installed rights apply: N is hidden and r stays visible.
    EXPECT_FALSE(FKernel.Rights()->ValidPassword());
    EXPECT_FALSE(FKernel.Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(FKernel.Rights()->IsAvailable(QStringLiteral("r"), 3, RightVisible));
    ASSERT_EQ(FKernel.LoadCustomModel(), QString());
    EXPECT_EQ(FKernel.CustomModel()->TargetGroup, QStringLiteral("Class 2b"));
}

TEST_F(CustomInstall, InstallingIntoTheBundlesOwnFolderDoesNothing)
{
    Customise();
    // The bundle's bytes are read before any install so that both attempts can be shown to leave
    // it unchanged.
    const QByteArray before = [&] {
        QFile file(Teacher(".zmd"));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }();
    EXPECT_EQ(Install(FTeacher, Selection()), TInstallOutcome::SameFolder);
    EXPECT_EQ(FMessage, QString());
    EXPECT_TRUE(FQuestions.isEmpty());
    // A text without a trailing separator names its folder part: the same folder again.
    EXPECT_EQ(Install(FTeacher + QStringLiteral("Logistic.zmd"), Selection()), TInstallOutcome::SameFolder);
    QFile file(Teacher(".zmd"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
}

// The bundle's own folder by another path (a link to it) is the same folder; a chosen file that
// already sits in the destination (the same file by another path) is left as it is, never
// removed; every other target is replaced whole.
TEST_F(CustomInstall, TheBundlesOwnFilesAreNeverRemovedByAnotherPath)
{
    Customise();
    const QByteArray model = FileBytes(Teacher(".mdl"));
    // cleanPath drops the trailing separator, so the link points at the teacher folder itself.
    ASSERT_TRUE(QFile::link(QDir::cleanPath(FTeacher), FRoot + QStringLiteral("alias")));
    EXPECT_EQ(Install(FRoot + QStringLiteral("alias/"), Selection()), TInstallOutcome::SameFolder);
    // Through the alias the install still sees the same folder and leaves the model as it was.
    EXPECT_EQ(FileBytes(Teacher(".mdl")), model);

    // The class folder already holds the help file the teacher chose, by a link of the same name.
    QDir().mkpath(FClass);
    PutFile(FClass + QStringLiteral("notes.html"), "the class's own notes");
    // The teacher's notes.html is a link to the class's file, so the chosen help file and the file
    // in the destination are the same file.
    ASSERT_TRUE(QFile::link(FClass + QStringLiteral("notes.html"), FTeacher + QStringLiteral("notes.html")));
    TInstallSelection selection = Selection();
    selection.Help = FTeacher + QStringLiteral("notes.html");
    ASSERT_EQ(Install(FClass, selection), TInstallOutcome::Installed) << FMessage.toStdString();
    EXPECT_EQ(FileBytes(FClass + QStringLiteral("notes.html")), "the class's own notes");
    // The model is still copied into the class folder, and its source in the teacher folder is
    // unchanged.
    EXPECT_EQ(FileBytes(FClass + QStringLiteral("Logistic.mdl")), model);
    EXPECT_EQ(FileBytes(Teacher(".mdl")), model);
    // No file whose name contains .partial is left behind in the class folder after the install.
    for (const QString& name : QDir(FClass).entryList(QDir::Files))
        EXPECT_FALSE(name.contains(QStringLiteral(".partial"))) << name.toStdString();
}

TEST_F(CustomInstall, NothingChosenOrFolderDeclinedInstallsNothing)
{
    // An empty selection stops before any question is asked.
    EXPECT_EQ(Install(FClass, TInstallSelection()), TInstallOutcome::NothingSelected);
    EXPECT_EQ(FMessage, QStringLiteral("Please select the appropriate files"));
    EXPECT_EQ(Install(FClass, Selection(), false), TInstallOutcome::Declined);
    // Declining the question leaves the class folder uncreated.
    EXPECT_FALSE(QFileInfo::exists(FClass));
}

TEST_F(CustomInstall, CopiesStayInsideTheChosenFolder)
{
    Customise();
    // A tabular named through "..", and a link at a target that points outside the folder.
    QDir().mkpath(FRoot + QStringLiteral("data"));
    QFile data(FRoot + QStringLiteral("data/rain.csv"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("t,rain\n0,1\n");
    data.close();
    QDir().mkpath(FClass);
    const QString outside = FRoot + QStringLiteral("outside.mdl");
    QFile victim(outside);
    ASSERT_TRUE(victim.open(QIODevice::WriteOnly));
    victim.write("keep me");
    victim.close();
    // The class folder's Logistic.mdl is a link to a file outside it, which the install replaces
    // without writing through.
    ASSERT_TRUE(QFile::link(outside, FClass + QStringLiteral("Logistic.mdl")));

    TInstallSelection selection = Selection();
    // The source is named through "..", yet it arrives in the class folder as rain.csv.
    selection.Tabulars << FTeacher + QStringLiteral("../data/rain.csv");
    ASSERT_EQ(Install(FClass, selection), TInstallOutcome::Installed) << FMessage.toStdString();
    EXPECT_TRUE(QFile::exists(FClass + QStringLiteral("rain.csv")));
    EXPECT_FALSE(QFileInfo(FClass + QStringLiteral("Logistic.mdl")).isSymLink());
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), QByteArray("keep me"));
    const QStringList made = QDir(FRoot).entryList(QDir::Files);
    // The root holds only outside.mdl among its plain files, so nothing was written beside the
    // chosen folder.
    EXPECT_EQ(made, QStringList{QStringLiteral("outside.mdl")});
}

TEST_F(CustomInstall, MissingSourceStopsWithTheCopyError)
{
    TInstallSelection selection;
    selection.Model = Teacher(".mdl");
    // The help file is named but never made, so its copy fails.
    selection.Help = Teacher(".html");  // never written
    EXPECT_EQ(Install(FClass, selection), TInstallOutcome::Failed);
    // The message lines are separated by CRLF, and the destination it names is Logistic.html in
    // the class folder.
    EXPECT_TRUE(FMessage.startsWith(QStringLiteral("Error copying\r\n") + Teacher(".html") + QStringLiteral("\r\nto\r\n") +
                                    FClass + QStringLiteral("Logistic.html\r\n")))
        << FMessage.toStdString();
    // After the failed copy, the class folder holds no bundle.
    EXPECT_FALSE(QFile::exists(FClass + QStringLiteral("Logistic.zmd")));
}

}  // namespace
