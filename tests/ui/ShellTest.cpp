// The main window's shell: the preferences dialog with its checks, the example copier and the start
// dialog a new user sees, help by the active window, and every manual page the program opens.
#include "ui/DefPrefs.h"
#include "ui/ExamplesCopier.h"
#include "ui/MainWindow.h"
#include "ui/StartDialog.h"

#include "codegen/CompilerControl.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include "DialogDriving.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

namespace {

TEST(PreferencesDialog, FormatsAreDigitPlacesWithAnOptionalFractionAndExponent)
{
    // Each invalid entry differs from a valid pattern, such as a dot with no place after it, an
    // exponent with no fraction or sign, a trailing blank, a digit other than 0 or #, or plain
    // text.
    for (const char* valid : {"0.####", "###0.00####", "0.00000000E-00", "0", "#.0e+0"})
        EXPECT_TRUE(TfrmDefPrefs::IsValidFormat(QString::fromLatin1(valid))) << valid;
    for (const char* invalid : {"", "0.", "0E+0", "0.0E0", "0.0 ", "1.00", "0.00x", "kg"})
        EXPECT_FALSE(TfrmDefPrefs::IsValidFormat(QString::fromLatin1(invalid))) << invalid;
}

TEST(PreferencesDialog, BadBoundsAndFormatsRevertAndOkStoresTheSettings)
{
    TExampleBundle example;
    TBoxRecorder boxes;
    TfrmMain window;
    ASSERT_TRUE(window.OpenModel(example.Bundle()));
    // CheckOk is set so the test can see OK clear it.
    window.Kern().Model()->CheckOk = true;
    // Preferences are shared by all tests, so the old values are kept for the checks and the
    // restore at the end.
    const bool speedButtons = Preferences().SpeedButtons();
    const QString lower = Preferences().FormatLowerBound();
    const QString format = Preferences().FormatDefault();

    OnNextModal<TfrmDefPrefs>([&](TfrmDefPrefs* dialog) {
        EXPECT_EQ(dialog->Tabs()->currentIndex(), 0) << "the dialog opens on its first page";
        auto* speed = Field<QCheckBox>(dialog, QStringLiteral("chkSpeedButtons"));
        speed->setFocus();
        // Space toggles the speed-button check box.
        QTest::keyClick(speed, Qt::Key_Space);
        dialog->Tabs()->setCurrentIndex(2);
        // Page 2 holds the bounds and formats; an invalid entry reverts at once to the old value
        // with a message, checked right after each retype.
        Retype(Field<QComboBox>(dialog, QStringLiteral("edtLowerBound"))->lineEdit(), QStringLiteral("1e-3x"));
        EXPECT_EQ(Field<QComboBox>(dialog, QStringLiteral("edtLowerBound"))->currentText(), lower);
        Retype(Field<QComboBox>(dialog, QStringLiteral("cbFormatDefault"))->lineEdit(), QStringLiteral(" 0.00 kg"));
        EXPECT_EQ(Field<QComboBox>(dialog, QStringLiteral("cbFormatDefault"))->currentText(), format);
        // Blanks around a valid format are trimmed, so this one is stored as "0.000E+00", while "
        // 0.00 kg" is invalid even trimmed.
        Retype(Field<QComboBox>(dialog, QStringLiteral("cbFormatSmall"))->lineEdit(), QStringLiteral(" 0.000E+00 "));
        Click(dialog, QStringLiteral("btnOK"));
    });
    ASSERT_TRUE(window.EditPreferences());
    EXPECT_EQ(boxes.Texts, (QStringList{QStringLiteral("Invalid numeric format for lower bound\r\nReverting to ") + lower,
                                        QStringLiteral("Invalid specifier for format default\r\nReverting to ") + format}));
    EXPECT_EQ(Preferences().SpeedButtons(), !speedButtons);
    // The toolbar is hidden exactly when speed buttons were on before the toggle.
    EXPECT_EQ(window.SpeedButtons()->isHidden(), speedButtons);
    EXPECT_EQ(Preferences().FormatSmall(), QStringLiteral("0.000E+00"));
    EXPECT_FALSE(window.Kern().Model()->CheckOk) << "the next compile checks the model again";

    // Back as it was for the other tests.
    Preferences().SetGeneralPrefs(speedButtons, Preferences().GiveSaveMessage(), Preferences().AskSaveAbort(),
                                  Preferences().DomainCheck());
}

// The check box reaches the compiler driver's settings and is written with the other settings;
// Cancel leaves the setting alone.
TEST(PreferencesDialog, QuickCompileIsTickedOnTheCompilationPageAndSaved)
{
    TExampleBundle example;
    TBoxRecorder boxes;
    TfrmMain window;
    ASSERT_TRUE(window.OpenModel(example.Bundle()));
    // Starts from unticked so both Cancel and OK show a change.
    Preferences().SetQuickCompile(false);
    // Registers a handler that ticks the box on page 1, the compilation page, and leaves by the
    // given button.
    auto tick = [](const QString& button) {
        OnNextModal<TfrmDefPrefs>([button](TfrmDefPrefs* dialog) {
            dialog->Tabs()->setCurrentIndex(1);
            auto* quick = Field<QCheckBox>(dialog, QStringLiteral("chkQuickCompile"));
            EXPECT_TRUE(quick->isVisible());
            EXPECT_EQ(quick->text(), QStringLiteral("&Quick compile (lower optimisation, for large models)"));
            QTest::mouseClick(quick, Qt::LeftButton);
            EXPECT_TRUE(quick->isChecked());
            Click(dialog, button);
        });
    };
    tick(QStringLiteral("btnCancel"));
    // Cancel makes EditPreferences return false and stores nothing.
    EXPECT_FALSE(window.EditPreferences());
    EXPECT_FALSE(Preferences().QuickCompile());
    tick(QStringLiteral("btnOK"));
    ASSERT_TRUE(window.EditPreferences());
    EXPECT_TRUE(Preferences().QuickCompile());
    // The compiler driver's settings read the same preference.
    EXPECT_TRUE(TCompileSettings::FromProgram().Quick);

    QTemporaryDir folder;
    const QString ini = folder.filePath(QStringLiteral("zelto.ini"));
    // An empty string means the save succeeded; the file is read back into a separate preferences
    // object.
    ASSERT_EQ(Preferences().SaveIni(ini), QString());
    TPreferencesImpl saved;
    ASSERT_EQ(saved.LoadIni(ini, Preferences().DefaultDir()), QString());
    EXPECT_TRUE(saved.QuickCompile());
    // Reset for the other tests.
    Preferences().SetQuickCompile(false);
    EXPECT_EQ(boxes.Texts, QStringList());
}

TEST(PreferencesDialog, CompilationPageRestoresTheDefaultTemplate)
{
    TBoxRecorder boxes;
    TfrmDefPrefs dialog;
    dialog.Init(Preferences());
    dialog.show();
    Retype(Field(&dialog, QStringLiteral("edtTemplateDir")), QStringLiteral("/somewhere/else/"));
    Retype(Field(&dialog, QStringLiteral("edtCompilerDir")), QStringLiteral("/opt/other/"));
    // Restore resets both the template folder and the compiler folder to their defaults.
    Click(&dialog, QStringLiteral("btnRestoreTemplate"));
    EXPECT_EQ(Field(&dialog, QStringLiteral("edtTemplateDir"))->text(), Preferences().DefaultDir());
    EXPECT_EQ(Field(&dialog, QStringLiteral("edtCompilerDir"))->text(), TPreferences::DefaultCompilerDir());
    EXPECT_EQ(boxes.Texts, QStringList());
}

class ExamplesCopier : public ::testing::Test {
protected:
    // The examples installed under the build directory.
    QString Examples() const { return QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/"); }
    QTemporaryDir FDestination;
    TBoxRecorder FBoxes;
};

TEST_F(ExamplesCopier, CopiesTheSelectedExampleAndAddsItsBundleToTheHistory)
{
    TfrmExamplesCopier copier(Examples());
    QTreeWidgetItem* root = copier.Tree()->topLevelItem(0);
    ASSERT_GT(root->childCount(), 0);
    EXPECT_TRUE(root->isExpanded());
    copier.edtDestination()->setText(FDestination.path());
    for (int i = 0; i < root->childCount(); ++i)
        if (root->child(i)->text(0) == QStringLiteral("Logistic")) root->child(i)->setSelected(true);
    // Only the selected Logistic example is copied into the temporary folder.
    copier.btnCopyClick();
    const QString bundle = FDestination.path() + QStringLiteral("/Logistic/Logistic.zmd");
    EXPECT_TRUE(QFileInfo::exists(bundle));
    EXPECT_EQ(copier.StatusText(), QStringLiteral("Done"));
    EXPECT_EQ(RootContainer().ModelHistory(0), bundle);

    // Prompt: Cancel stops all further copying.
    FBoxes.Answer = QMessageBox::Cancel;
    copier.btnCopyClick();
    ASSERT_EQ(FBoxes.Texts.size(), 1);
    EXPECT_TRUE(FBoxes.Texts[0].startsWith(QStringLiteral("File\r\n") + FDestination.path()));
    EXPECT_TRUE(FBoxes.Texts[0].endsWith(QStringLiteral("\r\nalready exists. Overwrite?")));
    EXPECT_NE(copier.StatusText(), QStringLiteral("Done"));
    // Skip asks nothing.
    copier.SetWhenExists(TfrmExamplesCopier::weSkip);
    copier.btnCopyClick();
    EXPECT_EQ(FBoxes.Texts.size(), 1);
    EXPECT_EQ(copier.StatusText(), QStringLiteral("Done"));
}

TEST_F(ExamplesCopier, NeedsADestinationAndCopiesAllWhenNoneIsSelected)
{
    TfrmExamplesCopier copier(Examples());
    copier.edtDestination()->clear();
    // Without a destination nothing is copied.
    copier.btnCopyClick();
    EXPECT_EQ(FBoxes.Texts, QStringList{QStringLiteral("Please select a destination")});
    EXPECT_TRUE(QDir(FDestination.path()).isEmpty());

    copier.edtDestination()->setText(FDestination.path());
    // With nothing selected every example folder is copied, and the empty destination raises no
    // overwrite question.
    copier.btnCopyClick();
    EXPECT_EQ(copier.StatusText(), QStringLiteral("Done"));
    EXPECT_EQ(FBoxes.Texts.size(), 1) << "no further question";
    const QStringList copied = QDir(FDestination.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    EXPECT_EQ(copied, QDir(Examples()).entryList(QDir::Dirs | QDir::NoDotAndDotDot));
}

TEST(StartDialog, OffersTheRecentModelsANewModelAndTheExamples)
{
    TExampleBundle example;
    TBoxRecorder boxes;
    // The bundle just added to the history is the start dialog's first row.
    RootContainer().AddToModelHistory(example.Bundle());
    TdlgStartZelto start;
    ASSERT_GT(start.History()->count(), 0);
    EXPECT_EQ(start.History()->item(0)->text(), example.Bundle());
    start.History()->setCurrentRow(0);
    start.OpenRecentClick();
    EXPECT_EQ(start.result(), int(TdlgStartZelto::srOpen));
    EXPECT_EQ(start.FileName(), example.Bundle());

    TdlgStartZelto none;
    // No row selected: opening asks for a model; a new model ends the dialog with an empty file
    // name.
    none.History()->setCurrentRow(-1);
    none.OpenRecentClick();
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Please select a model")});
    none.NewModelClick();
    EXPECT_EQ(none.result(), int(TdlgStartZelto::srOpen));
    EXPECT_EQ(none.FileName(), QString());

    // A bundle on the command line is opened without the start dialog.
    TModalWatcher errors;
    TfrmMain window;
    // With a bundle given, StartUp opens it without the start dialog; on failure the watcher's
    // texts show why.
    EXPECT_TRUE(window.StartUp({example.Bundle()}));
    ASSERT_NE(window.Kern().Model(), nullptr) << errors.Texts().join(u'|').toStdString();
}

TEST(Manual, EveryPageTheProgramOpensIsInstalled)
{
    const QString manual = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Manual/");
    // Each manual page the program opens must exist in the installed manual folder.
    for (const char* page :
         {"index.html", "MainWindow.html", "ModelDefinition.html", "BlackBox.html", "StateVarDef.html", "AuxVarDef.html",
          "PseudoConstDef.html", "ConstParDef.html", "TabularDef.html", "AuxFuncDef.html", "SpStateDef.html",
          "ArrayDimensions.html", "ModelGeneral.html", "Comment.html", "TransferComponent.html", "Preferences.html",
          "StartZelto.html", "ExamplesCopier.html", "CheckWindow.html", "CompileDialog.html", "FormulaLanguage.html",
          "ModelBundle.html", "ViewTable.html", "ChangeRelTab.html", "GraphLayout.html", "PrintDialog.html"})
        EXPECT_TRUE(QFileInfo::exists(manual + QString::fromLatin1(page))) << page;
}

}  // namespace
