// The Customize command and the customizer's pages, driven as the model's author would: rights
// per group and per component, run options, categories, and installing for a class.
#include "ui/Customizer.h"

#include "access/CustomModel.h"
#include "access/ModelRights.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/GroupRights.h"
#include "ui/InstallCustom.h"
#include "ui/MainWindow.h"
#include "util/IniFile.h"
#include "workspace/RootContainer.h"

#include "AccessTestSupport.h"
#include "TestHome.h"
#include "UiTestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Every test starts from a window that has processed the example bundle with the --customize
// option. Members are destroyed in reverse order, so FWindow goes before the modal watcher and the
// example bundle it still uses.
class Customizer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Records each question and answers Yes, so the save prompt that Customize raises lets the
        // command go on; tests compare FQuestions afterwards.
        FWindow.SetQuestion([this](const QString& text, QMessageBox::StandardButtons) {
            FQuestions << text;
            return QMessageBox::Yes;
        });
        // The file chooser always answers with an empty string, so no test waits on a real file
        // dialog.
        FWindow.SetFileChooser([](bool, const QString&) { return QString(); });
        // An ASSERT in SetUp ends the test before its body runs if the command line is refused.
        ASSERT_TRUE(FWindow.ProcessCommandLine({FExample.Bundle(), QStringLiteral("--customize")}));
    }

    // Dereferenced without a check. The tests call it only after LoadCustomModel has returned no
    // error.
    TCustomModel& Custom() { return *FWindow.Kern().CustomModel(); }

    TExampleBundle FExample;
    // Collects the texts of the message boxes shown during the test, read back through Texts().
    TModalWatcher FBoxes;
    TfrmMain FWindow;
    QStringList FQuestions;
};

// A window opened on the bundle without --customize hides the Customize action, and Customize
// returns false. The fixture's window shows it, but once the model is protected it refuses with a
// message instead.
TEST_F(Customizer, NeedsCustomizingEnabledAndThePassword)
{
    TfrmMain plain;
    ASSERT_TRUE(plain.OpenModel(FExample.Bundle()));
    EXPECT_FALSE(plain.Actions().Customize->isVisible());
    EXPECT_FALSE(plain.Customize());
    plain.CloseModel();

    EXPECT_TRUE(FWindow.Actions().Customize->isVisible());
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));  // the bundle's names are process-wide
    // The model is protected and then opened again. Customize then answers with a message box and
    // never shows the customizer.
    ProtectOpenModel(FWindow.Kern());
    ASSERT_TRUE(FWindow.OpenModel(FExample.Bundle()));
    EXPECT_FALSE(FWindow.Customize());
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Please supply password first")});
}

TEST_F(Customizer, AuthorHidesAComponentAndTheRightsTakeEffectAtOnce)
{
    ASSERT_EQ(FWindow.Kern().Rights()->SetPassword(QStringLiteral("teacher")), QString());
    // WhenModal only registers the handler. It runs when Customize further down opens TfrmCustoms
    // modally, so every check on the dialog happens inside the lambda.
    WhenModal<TfrmCustoms>([](TfrmCustoms* customs) {
        EXPECT_EQ(customs->windowTitle(), QStringLiteral("Customize model"));
        ASSERT_EQ(customs->Pages()->count(), 5);
        QTest::keyClicks(customs->CustomNameField(), QStringLiteral("Growth for beginners"));
        QTest::keyClicks(customs->TargetGroupField(), QStringLiteral("Class 2b"));

        // With rights per group the grid has one row per group (7 here), and column 6 is the
        // per-component switch that ChangeComponents needs.
        customs->GroupRightsButton()->click();
        QTableWidget* rights = customs->RightsGrid();
        ASSERT_EQ(rights->rowCount(), 7);
        EXPECT_EQ(rights->verticalHeaderItem(0)->text(), QStringLiteral(" State variables "));
        EXPECT_EQ(rights->horizontalHeaderItem(6)->text(), QStringLiteral("Model rights per component"));
        // Calling ChangeComponents before cell (0, 6) is set gives the first of the two message
        // boxes checked after Customize returns.
        customs->ChangeComponents(0);  // per component not set yet: a warning
        customs->ToggleRight(0, 6);
        EXPECT_EQ(rights->item(0, 6)->text(), QStringLiteral("  #  "));
        // This handler serves the second ChangeComponents call below, made once cell (0, 6) shows
        // "#".
        WhenModal<TfrmComponentRights>([](TfrmComponentRights* dialog) {
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Model rights: components"));
            ASSERT_EQ(dialog->Grid()->rowCount(), 1);  // N
            dialog->ToggleCell(0, 0);  // visible off: every right after it goes off too
            for (int column = 0; column < 6; ++column)
                EXPECT_EQ(dialog->Grid()->item(0, column)->text(), QStringLiteral("  off  "));
            dialog->accept();
        });
        customs->ChangeComponents(0);

        // The default method cannot be withdrawn; another can.
        customs->ToggleDriver(0);
        // Driver 0 is the default and gives the second message box; driver 3 is withdrawn, so its
        // cell in column 2 is emptied.
        customs->ToggleDriver(3);
        EXPECT_EQ(customs->DriverGrid()->item(3, 2)->text(), QString());
        customs->accept();
    });
    // Customize returns true only after the save question, which the fixture answers Yes.
    EXPECT_TRUE(FWindow.Customize());
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("Model has to be saved first, save now?")});
    EXPECT_EQ(FBoxes.Texts(),
              (QStringList{QStringLiteral("Field \"Model rights per component\" is not set,\r\nunable to change components"),
                           QStringLiteral("Unable to unselect default method.")}));

    // The customization is written to the container's cst file. DRIVERS keeps three numbered
    // entries plus DEFAULT_DRIVER, in that order.
    TIniFile cst(RootContainer().cstFilename());
    ASSERT_EQ(cst.Load(), TIniFile::TLoadResult::Ok);
    EXPECT_EQ(cst.ReadString("CUSTOM", "CustomName"), QStringLiteral("Growth for beginners"));
    EXPECT_EQ(cst.ReadString("CUSTOM", "TargetGroup"), QStringLiteral("Class 2b"));
    EXPECT_EQ(cst.Keys("DRIVERS"), (QStringList{"DRIVER1", "DRIVER2", "DRIVER3", "DEFAULT_DRIVER"}));
    EXPECT_EQ(cst.ReadString("RUN_OPTIONS", "DEFAULT_VAR1"), QStringLiteral("N"));

    // The author now sees the model as the class will, until the password is given again.
    TModelRights& rights = *FWindow.Kern().Rights();
    // The rights take effect in the same session: N is hidden at level 1 while r stays editable at
    // level 3. A correct VerifyPassword (empty string back) restores the author's view.
    EXPECT_FALSE(rights.IsAvailable(QStringLiteral("N"), 1, RightVisible));
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("r"), 3, RightEditValues));
    EXPECT_EQ(rights.VerifyPassword(QStringLiteral("teacher")), QString());
    EXPECT_TRUE(rights.IsAvailable(QStringLiteral("N"), 1, RightVisible));
}

// With default rights the grid has one "All groups" row. Toggling column 3 marks columns 0 to 3
// and gives protection 0x0F, one bit per marked column. Toggling column 1 then leaves only column
// 0, which is 0x01.
TEST_F(Customizer, DefaultRightsMoveAlongTheLadder)
{
    ASSERT_EQ(FWindow.Kern().LoadCustomModel(), QString());
    TfrmCustoms customs(Custom());
    EXPECT_TRUE(customs.DefaultRightsButton()->isChecked());
    ASSERT_EQ(customs.RightsGrid()->rowCount(), 1);
    EXPECT_EQ(customs.RightsGrid()->verticalHeaderItem(0)->text(), QStringLiteral(" All groups "));
    customs.ToggleRight(0, 3);
    EXPECT_EQ(Custom().Privileges().ModelProtection(), 0x0Fu);
    for (int column = 0; column < 6; ++column)
        EXPECT_EQ(customs.RightsGrid()->item(0, column)->text(), column <= 3 ? QStringLiteral("  #  ") : QString());
    customs.ToggleRight(0, 1);
    EXPECT_EQ(Custom().Privileges().ModelProtection(), 0x01u);
}

TEST_F(Customizer, CategoriesFollowTheirRules)
{
    ASSERT_EQ(FWindow.Kern().LoadCustomModel(), QString());
    TfrmCustoms customs(Custom());
    // The asker hands out the answers in order, then empty strings. The actions on "All" below
    // must not ask, or "Growth" would be used up before the first NewCategory.
    QStringList answers{QStringLiteral("Growth"), QStringLiteral("growth"), QString(), QStringLiteral("Renamed")};
    customs.SetNameAsker([&](const QString&) { return answers.isEmpty() ? QString() : answers.takeFirst(); });

    ASSERT_EQ(customs.CategoryList()->count(), 1);  // "All", shown while it is available
    customs.CategoryList()->setCurrentRow(0);
    customs.ComponentGrid()->setCurrentCell(0, 0);
    customs.AddToCategory();  // "All" takes nothing: a beep
    customs.RenameCategory();
    customs.DeleteCategory();
    // Adding to, renaming and deleting "All" leave the single category in place.
    EXPECT_EQ(Custom().CategoryCount(), 1);

    customs.NewCategory();  // "Growth"
    customs.NewCategory();  // "growth": in use, ignored
    customs.NewCategory();  // empty, ignored
    // The two ignored names add nothing, so the count is "All" plus "Growth", and the new category
    // becomes current.
    ASSERT_EQ(Custom().CategoryCount(), 2);
    EXPECT_EQ(customs.CategoryList()->currentItem()->text(), QStringLiteral("Growth"));
    // The first component name in row 1, added twice below but listed once.
    const QString first = customs.ComponentGrid()->item(1, 0)->text();
    customs.ComponentGrid()->setCurrentCell(1, 0);
    customs.AddToCategory();
    customs.AddToCategory();  // already listed
    EXPECT_EQ(Custom().FindCategory(QStringLiteral("Growth"))->ComponentList, QStringList{first});
    // With the box ticked, the grid lists only components that no category holds, so the added one
    // vanishes from every row.
    customs.OnlyUncategorizedBox()->setChecked(true);
    for (int row = 0; row < customs.ComponentGrid()->rowCount(); ++row)
        EXPECT_NE(customs.ComponentGrid()->item(row, 0)->text(), first);

    // The box writes AvailableForInput of the current category at once.
    customs.AvailableBox()->setChecked(false);
    EXPECT_FALSE(Custom().FindCategory(QStringLiteral("Growth"))->AvailableForInput);
    customs.RenameCategory();  // "Renamed"
    EXPECT_NE(Custom().FindCategory(QStringLiteral("Renamed")), nullptr);

    // Clearing the box clears CategoryAllAvailable and drops "All" from the list, leaving only
    // "Renamed".
    customs.IncludeAllBox()->setChecked(false);
    EXPECT_FALSE(Custom().CategoryAllAvailable);
    EXPECT_EQ(customs.CategoryList()->count(), 1);
    EXPECT_EQ(customs.CategoryList()->item(0)->text(), QStringLiteral("Renamed"));
}

// The install dialog enables one box per file that exists for the protected model. No library was
// compiled and there is no default experiment, so those two boxes are disabled.
TEST_F(Customizer, InstallDialogOffersTheFilesThatExist)
{
    ProtectOpenModel(FWindow.Kern());
    TdlgInstallCustom dialog(*FWindow.Kern().Model());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Install customized model"));
    EXPECT_TRUE(dialog.Box(TdlgInstallCustom::fbModel)->isEnabled());
    EXPECT_TRUE(dialog.Box(TdlgInstallCustom::fbPrivileges)->isChecked());
    EXPECT_TRUE(dialog.Box(TdlgInstallCustom::fbCustom)->isChecked());
    EXPECT_FALSE(dialog.Box(TdlgInstallCustom::fbLibrary)->isEnabled());  // never compiled
    EXPECT_FALSE(dialog.Box(TdlgInstallCustom::fbDefaultExp)->isEnabled());

    const QString classFolder = FExample.Folder() + QStringLiteral("class/");
    dialog.FolderField()->setText(classFolder);
    QStringList asked;
    // Each question is recorded and answered true; installing into the new folder asks exactly
    // one.
    dialog.SetCreateQuestion([&](const QString& question) {
        asked << question;
        return true;
    });
    // Install returns true and shows a single success box. The copy opened from the class folder
    // then has N hidden at level 1.
    ASSERT_TRUE(dialog.Install());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(FBoxes.Texts(), QStringList{QStringLiteral("Succesfully installed")});

    // The class opens its copy with N hidden.
    ASSERT_TRUE(FWindow.OpenModel(classFolder + QStringLiteral("Logistic.zmd")));
    EXPECT_FALSE(FWindow.Kern().Rights()->IsAvailable(QStringLiteral("N"), 1, RightVisible));
}

}  // namespace
