// The main window's access commands, driven as a user would: the password dialog in both modes,
// export refused without the password, and import and export through the dialog for every
// example model.
#include "ui/MainWindow.h"

#include "access/ModelRights.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "reporting/ModelListing.h"
#include "ui/ImporterExporter.h"
#include "ui/Password.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include "AccessTestSupport.h"
#include "TestHome.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Fixture for the main window's access commands. Members are built in declaration order and
// destroyed in reverse, so the window goes before the watcher, the temporary folder and the
// example copy. FBoxes collects the texts of the message boxes that each test compares with the
// ones it expects.
class AccessCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The import and export tests write their files into this folder, so it must exist.
        ASSERT_TRUE(FTemp.isValid());
        // Every question the window asks is answered No, and its file chooser returns an empty
        // name, so no test waits on a dialog that nobody answers.
        FWindow.SetQuestion([](const QString&, QMessageBox::StandardButtons) { return QMessageBox::No; });
        FWindow.SetFileChooser([](bool, const QString&) { return QString(); });
    }

    // Opens the example with customizing enabled, protects it and opens it again.
    void OpenProtected()
    {
        // Customizing has to be on while the model is protected. Reopening afterwards loads the
        // saved rights, which is why the password is not yet valid.
        ASSERT_TRUE(FWindow.ProcessCommandLine({FExample.Bundle(), QStringLiteral("--customize")}));
        ProtectOpenModel(FWindow.Kern());
        ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
        ASSERT_FALSE(FWindow.Kern().Rights()->ValidPassword());
    }

    // In enter mode the dialog has no confirm field, so second is typed only when ConfirmField()
    // is non-null. Return then presses the default button.
    static void TypeAndConfirm(TdlgPassword* dialog, const QString& first, const QString& second = QString())
    {
        QTest::keyClicks(dialog->PasswordField(), first);
        if (dialog->ConfirmField()) QTest::keyClicks(dialog->ConfirmField(), second);
        QTest::keyClick(dialog, Qt::Key_Return);
    }

    TExampleBundle FExample;
    QTemporaryDir FTemp;
    TModalWatcher FBoxes;
    TfrmMain FWindow;
};

TEST_F(AccessCommands, PasswordAndCustomizeShowOnlyWhenCustomizing)
{
    // The model is opened without --customize, so the Password action stays hidden.
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    EXPECT_FALSE(FWindow.Actions().Password->isVisible());
    // A command line holding only the flag turns customizing on for the model that is already
    // open.
    FWindow.ProcessCommandLine({QStringLiteral("--customize")});
    EXPECT_TRUE(FWindow.Customizable());
    EXPECT_TRUE(FWindow.Actions().Password->isVisible());
    EXPECT_TRUE(FWindow.Actions().Password->isEnabled());
    // Importing needs a closed model, so the action is disabled even while customizing.
    EXPECT_FALSE(FWindow.Actions().ImportModel->isEnabled());  // a model is open
}

TEST_F(AccessCommands, WrongPasswordIsRefusedAndTheRightOneLiftsTheRestrictions)
{
    OpenProtected();
    // The handler is registered before FWindow.Password() shows the dialog. Its timer then acts
    // from inside the dialog's own event loop.
    WhenModal<TdlgPassword>([](TdlgPassword* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Enter password"));
        EXPECT_EQ(dialog->ConfirmField(), nullptr);
        EXPECT_EQ(dialog->PasswordField()->echoMode(), QLineEdit::Password);
        TypeAndConfirm(dialog, QStringLiteral("guess"));
    });
    // A wrong guess makes Password() return false and shows exactly one box.
    EXPECT_FALSE(FWindow.Password());
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Password incorrect")});
    // N stays hidden because ProtectOpenModel cleared all of its rights.
    EXPECT_FALSE(FWindow.Kern().Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));

    // "teacher" is the password that ProtectOpenModel set.
    WhenModal<TdlgPassword>([](TdlgPassword* dialog) { TypeAndConfirm(dialog, QStringLiteral("teacher")); });
    EXPECT_TRUE(FWindow.Password());
    EXPECT_TRUE(FWindow.Kern().Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
}

TEST_F(AccessCommands, ChangingThePasswordAsksForItTwice)
{
    OpenProtected();
    // An empty result from VerifyPassword means no error. It does not by itself show a match;
    // ValidPassword() tells that, as the checks at the end of this test show.
    EXPECT_EQ(FWindow.Kern().Rights()->VerifyPassword(QStringLiteral("teacher")), QString());
    // With a valid password, the same command opens the dialog in change mode, which has the
    // confirm field.
    WhenModal<TdlgPassword>([](TdlgPassword* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Change password"));
        ASSERT_NE(dialog->ConfirmField(), nullptr);
        // "one" and "two" differ, so the dialog refuses them, shows one box and stays open for a
        // second attempt.
        TypeAndConfirm(dialog, QStringLiteral("one"), QStringLiteral("two"));
        // Still open, both fields emptied, the first one focused.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(dialog->PasswordField()->text(), QString());
        EXPECT_EQ(dialog->ConfirmField()->text(), QString());
        EXPECT_EQ(dialog->focusWidget(), dialog->PasswordField());
        TypeAndConfirm(dialog, QStringLiteral("new"), QStringLiteral("new"));
    });
    // The new password counts as a change to the model, so Changed() is true afterwards.
    EXPECT_TRUE(FWindow.Password());
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Passwords are not the same, please enter again")});
    EXPECT_TRUE(FWindow.Kern().Model()->Changed());
    TModelRights& rights = *FWindow.Kern().Rights();
    // Both calls return an empty error, but only the new password sets ValidPassword(): "teacher"
    // leaves it false and "new" makes it true.
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("teacher")), QString());
    EXPECT_FALSE(rights.ValidPassword());
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("new")), QString());
    EXPECT_TRUE(rights.ValidPassword());
}

TEST_F(AccessCommands, ExportIsRefusedWithoutThePassword)
{
    OpenProtected();
    // The window refuses the export itself before any dialog opens.
    EXPECT_FALSE(FWindow.ExportModel());
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Please supply password first")});

    // The dialog itself guards the export as well.
    TfrmImportExport dialog;
    // Even when the dialog is built directly, bypassing the window's check, Execute() refuses and
    // writes no file.
    dialog.InitModelExport(FWindow.Kern());
    const QString target = FTemp.filePath(QStringLiteral("leak.json"));
    dialog.FileNameField()->setText(target);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(AccessCommands, FileNameFollowsTheFormatAndTheBrowser)
{
    // This model is unprotected, so the export dialog opens with its default settings.
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    TfrmImportExport dialog;
    dialog.InitModelExport(FWindow.Kern());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export model"));
    EXPECT_EQ(dialog.OptionBox()->text(), QStringLiteral("&Skip default and empty fields"));
    EXPECT_EQ(dialog.ActionButton()->text(), QStringLiteral("&Export"));
    EXPECT_TRUE(dialog.OptionBox()->isChecked());
    EXPECT_TRUE(dialog.JsonButton()->isChecked());
    // The default name is the model's name with the extension of the selected format, JSON at
    // first.
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("Logistic.json"));
    dialog.XmlButton()->click();
    // Switching the format swaps a .json or .xml extension and keeps the folder part. ".XML" in
    // upper case is swapped too, so sub/Model.XML becomes sub/Model.json. Any other extension,
    // like notes.txt, is left untouched.
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("Logistic.xml"));
    dialog.FileNameField()->setText(QStringLiteral("sub/Model.XML"));
    dialog.JsonButton()->click();
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("sub/Model.json"));
    dialog.FileNameField()->setText(QStringLiteral("notes.txt"));
    dialog.XmlButton()->click();
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("notes.txt"));

    // The browser asks the chooser for a file to save, starting in the user folder. The json flag
    // it passes back selects the format button.
    dialog.SetFileChooser([&](bool save, const QString& start, bool& json) {
        EXPECT_TRUE(save);
        EXPECT_EQ(start, RootContainer().UserDir());
        json = true;
        return FExample.Folder() + QStringLiteral("out/Chosen.json");
    });
    QTest::mouseClick(dialog.BrowseButton(), Qt::LeftButton);
    EXPECT_TRUE(dialog.JsonButton()->isChecked());
    // The chosen path lies under FExample.Folder(), and the field shows it relative to that
    // folder, as out/Chosen.json.
    EXPECT_EQ(dialog.FileNameField()->text(), QStringLiteral("out/Chosen.json"));

    // An empty name does nothing.
    dialog.FileNameField()->setText(QStringLiteral("   "));
    // A name of spaces only counts as empty: Execute() returns false and shows no box at all.
    EXPECT_FALSE(dialog.Execute());
    EXPECT_TRUE(FBoxes.Texts().isEmpty());
}

TEST_F(AccessCommands, FailedImportLeavesNoModelAndKeepsTheDialogOpen)
{
    const QString bad = FTemp.filePath(QStringLiteral("bad.json"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The JSON is well formed but carries a field that the import does not know, "Nonsense", so
    // the import fails.
    file.write("{ \"ZeltoModel\": { \"ModelName\": \"x\", \"Nonsense\": 1 } }");
    file.close();
    TfrmImportExport dialog;
    // No model is open while importing, and none remains after the failure.
    dialog.InitModelImport(FWindow.Kern());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import model"));
    EXPECT_EQ(dialog.OptionBox()->text(), QStringLiteral("&Treat as new model"));
    dialog.FileNameField()->setText(bad);
    EXPECT_FALSE(dialog.Execute());
    EXPECT_EQ(FWindow.Kern().Model(), nullptr);
    ASSERT_EQ(FBoxes.Texts().size(), 1);
    // Only the fixed start of the error text is compared; on failure the whole text is printed.
    EXPECT_TRUE(FBoxes.Texts()[0].startsWith(QStringLiteral("Error during import: \r\n"))) << FBoxes.Texts()[0].toStdString();
    // A result of 0 means the dialog was not accepted, so it stays open for another try.
    EXPECT_EQ(dialog.result(), 0);
}

// A model's listing without the line of the time it was made.
QString ListingOf(const TModel& model)
{
    QStringList lines = TextListing(model, nullptr, 0).split(u'\n');
    // Dropping the "Printed:" line lets two listings made at different times compare equal.
    lines.removeIf([](const QString& line) { return line.startsWith(QStringLiteral("Printed:")); });
    return lines.join(u'\n');
}

// Every example model goes out through the dialog as JSON and as XML and comes back the same.
TEST_F(AccessCommands, EveryExampleRoundTripsThroughTheDialog)
{
    QStringList bundles;
    // Every .zmd bundle is searched for in the build's example folder and all of its subfolders.
    QDirIterator it(QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models"), {QStringLiteral("*.zmd")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) bundles << it.next();
    // Without at least one bundle the loop would pass without testing anything.
    ASSERT_FALSE(bundles.isEmpty());
    TKernel& kernel = FWindow.Kern();
    for (const QString& bundle : bundles) {
        // Each bundle makes two rounds, JSON first and then XML, and each round reopens the bundle
        // from disk.
        for (const bool xml : {false, true}) {
            SCOPED_TRACE(bundle.toStdString() + (xml ? " XML" : " JSON"));
            ASSERT_TRUE(FWindow.OpenModel(bundle));
            const QString listing = ListingOf(*kernel.Model());
            // The listing and the checksum are taken before the export, to compare with the
            // imported model.
            const int32_t checksum = kernel.Model()->Checksum();
            const QString file = FTemp.filePath(QFileInfo(bundle).completeBaseName() + (xml ? ".xml" : ".json"));

            TfrmImportExport exporter;
            exporter.InitModelExport(kernel);
            (xml ? exporter.XmlButton() : exporter.JsonButton())->click();
            exporter.FileNameField()->setText(file);
            ASSERT_TRUE(exporter.Execute());
            // The model must be closed, because the import needs a closed model.
            ASSERT_TRUE(FWindow.CloseModel());

            TfrmImportExport importer;
            importer.InitModelImport(kernel);
            (xml ? importer.XmlButton() : importer.JsonButton())->click();
            importer.FileNameField()->setText(file);
            importer.OptionBox()->setChecked(false);  // keep the file's name
            ASSERT_TRUE(importer.Execute());
            ASSERT_NE(kernel.Model(), nullptr);
            // The same checksum and the same listing show that the format carried every field
            // there and back.
            EXPECT_EQ(kernel.Model()->Checksum(), checksum);
            EXPECT_EQ(ListingOf(*kernel.Model()), listing);
            // The imported model counts as changed since it was last saved.
            EXPECT_TRUE(kernel.Model()->ChangedSinceSave);
            // With the option off, the model is not treated as new, and its bundle name comes from
            // the imported file with its extension changed to .zmd.
            EXPECT_FALSE(kernel.ModelAsIfNew());
            EXPECT_EQ(RootContainer().zmdFilename(), ChangeFileExt(file, QStringLiteral(".zmd")));
            // The kernel closes the model directly here, without going through the window's close
            // command.
            kernel.CloseModel();
        }
    }
    // Each bundle shows "Successful" four times: one export and one import in each of the two
    // formats.
    EXPECT_EQ(FBoxes.Texts().count(QStringLiteral("Successful")), bundles.size() * 4);
}

TEST_F(AccessCommands, ExperimentRoundTripsThroughTheDialog)
{
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    TKernel& kernel = FWindow.Kern();
    QString error;
    // CreateExperiment reports through error; an empty error means the experiment exists.
    kernel.CreateExperiment(error);
    ASSERT_EQ(error, QString());
    const QString file = FTemp.filePath(QStringLiteral("Trial.xml"));
    TfrmImportExport exporter;
    exporter.InitExpExport(kernel);
    EXPECT_EQ(exporter.windowTitle(), QStringLiteral("Export experiment"));
    exporter.XmlButton()->click();
    exporter.FileNameField()->setText(file);
    ASSERT_TRUE(exporter.Execute());
    // The experiment is closed first, so the import has to create it again from the file.
    kernel.CloseExperiment();

    TfrmImportExport importer;
    importer.InitExpImport(kernel);
    EXPECT_EQ(importer.OptionBox()->text(), QStringLiteral("&Treat as new experiment"));
    importer.XmlButton()->click();
    importer.FileNameField()->setText(file);
    importer.OptionBox()->setChecked(false);
    ASSERT_TRUE(importer.Execute());
    ASSERT_NE(kernel.Experiment(), nullptr);
    // With "Treat as new experiment" off, the experiment keeps the file's name, with its extension
    // changed to .exp.
    EXPECT_FALSE(kernel.ExpAsIfNew());
    EXPECT_EQ(RootContainer().expFilename(), ChangeFileExt(file, QStringLiteral(".exp")));
}

}  // namespace
