// A user builds the predator-prey model from an empty model in the desktop program, by typing and
// clicking: general data, four constants, two state variables; then checks, compiles (g++),
// saves, and reopens it to find the same model.
#include "ui/MainWindow.h"

#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/CheckSyntax.h"
#include "ui/Compile.h"
#include "ui/DefModComp.h"
#include "ui/DefineModel.h"
#include "ui/ModelGeneral.h"
#include "workspace/RootContainer.h"

#include "DialogDriving.h"
#include "UiTestSupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// What a model holds, component by component, as text.
QStringList Describe(const TModel& model)
{
    // The first three lines hold the name, version and time unit. Then comes one '|'-joined line
    // per component, kind by kind, holding its name, unit, description, summary and bounds; a
    // state variable also adds its default initial value. Equal lists before and after a save show
    // that each of these fields survived it.
    QStringList lines{model.MName, model.MVer, model.MTimeUnit};
    // The kinds come in a fixed order, so the lists of two models compare line by line.
    for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat})
        for (int i = 0; i < model.ComponentCount(kind); ++i) {
            const TModelComponent* c = model.Component(kind, i);
            QString line = QString::number(kind) + u'|' + c->Name + u'|' + c->UnitStr + u'|' + c->Description + u'|' +
                           c->SummaryString() + u'|' + c->Minimum + u'|' + c->Maximum;
            if (kind == tpStateVar) line += u'|' + static_cast<const TStateVariable*>(c)->InitDefault;
            lines << line;
        }
    return lines;
}

// Each question is answered Yes and its text recorded in FQuestions. The file chooser always
// returns FBundle. The window is shown so that clicks and focus reach its widgets.
class BuildModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.SetQuestion([this](const QString& text, QMessageBox::StandardButtons) {
            FQuestions << text;
            return QMessageBox::Yes;
        });
        FWindow.SetFileChooser([this](bool, const QString&) { return FBundle; });
        FWindow.show();
    }

    // Clicks a command of a kind's tab.
    void Click(TComponentType kind, const char* command)
    {
        TfrmDefineMod* window = FWindow.ModelWindow();
        // The tab index is the kind minus tpStateVar, so the tabs follow the component kinds
        // starting with state variables. For example, tpStateVar selects tab 0.
        window->Tabs()->setCurrentIndex(kind - tpStateVar);
        QAbstractButton* button = window->Button(kind, QString::fromLatin1(command));
        // A disabled button would swallow the click without any sign, so it fails here, naming the
        // command.
        ASSERT_TRUE(button->isEnabled()) << command;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void AddConstant(const QString& name, const QString& value, const QString& description)
    {
        // The handler is registered before the append click that opens the component dialog, and
        // it fills the dialog from inside that dialog's event loop.
        OnNextModal<TfrmDefModComp>([=](TfrmDefModComp* dialog) {
            Type(Field(dialog, QStringLiteral("edtIdentity")), name);
            Type(Field<QPlainTextEdit>(dialog, QStringLiteral("memDescription")), description);
            Type(Field(dialog, QStringLiteral("edtFixedValue")), value);
            QTest::mouseClick(Field<QAbstractButton>(dialog, QStringLiteral("btnOK")), Qt::LeftButton);
        });
        Click(tpConPar, "append");
    }

    void AddStateVariable(const QString& name, const QString& unit, const QString& initial, const QString& rate)
    {
        OnNextModal<TfrmDefModComp>([=](TfrmDefModComp* dialog) {
            Type(Field(dialog, QStringLiteral("edtIdentity")), name);
            // The unit is typed into the combo box's editor, so it can be a unit the model does
            // not know yet.
            Type(Field<QComboBox>(dialog, QStringLiteral("cbUnit"))->lineEdit(), unit);
            Type(Field(dialog, QStringLiteral("edtInitDefault")), initial);
            Type(Field<QPlainTextEdit>(dialog, QStringLiteral("edtFormula")), rate);
            QTest::mouseClick(Field<QAbstractButton>(dialog, QStringLiteral("btnOK")), Qt::LeftButton);
        });
        Click(tpStateVar, "append");
    }

    QTemporaryDir FFolder;
    // This relies on FFolder being declared above, because members are initialized in declaration
    // order.
    QString FBundle = FFolder.path() + QStringLiteral("/PredatorPrey.zmd");
    TBoxRecorder FBoxes;
    TModalWatcher FOtherBoxes;
    TfrmMain FWindow;
    QStringList FQuestions;
};

TEST_F(BuildModel, PredatorPreyFromAnEmptyModelChecksCompilesSavesAndReopensEqual)
{
    // A new model asks for its general data first.
    OnNextModal<TfrmModelGeneral>([](TfrmModelGeneral* dialog) {
        Type(dialog->edtName(), QStringLiteral("PredatorPrey"));
        Type(dialog->edtTimeUnit(), QStringLiteral("d"));
        QTest::keyClick(dialog, Qt::Key_Return);
    });
    ASSERT_TRUE(FWindow.NewModel());
    // QTRY_COMPARE keeps waiting until the dialog has stored the name.
    QTRY_COMPARE(FWindow.Kern().Model()->MName, QStringLiteral("PredatorPrey"));
    TModel& model = *FWindow.Kern().Model();
    EXPECT_EQ(model.MTimeUnit, QStringLiteral("d"));

    AddConstant(QStringLiteral("a"), QStringLiteral("1.0"), QStringLiteral("prey growth rate"));
    AddConstant(QStringLiteral("b"), QStringLiteral("0.1"), QStringLiteral("predation rate"));
    AddConstant(QStringLiteral("c"), QStringLiteral("0.5"), QStringLiteral("conversion efficiency"));
    AddConstant(QStringLiteral("d"), QStringLiteral("0.2"), QStringLiteral("predator death rate"));
    AddStateVariable(QStringLiteral("x"), QStringLiteral("prey"), QStringLiteral("10"), QStringLiteral("a*x - b*x*y"));
    AddStateVariable(QStringLiteral("y"), QStringLiteral("predators"), QStringLiteral("5"),
                     QStringLiteral("c*b*x*y - d*y"));
    // Building the model raised no message box.
    EXPECT_EQ(FBoxes.Texts, QStringList());

    ASSERT_EQ(model.Parameters.Count(), 4);
    ASSERT_EQ(model.StateVars.Count(), 2);
    EXPECT_EQ(model.StateVars.Object(1)->FormulaList.GetFormula(1), QStringLiteral("c*b*x*y - d*y"));
    EXPECT_EQ(model.StateVars.Object(0)->InitDefault, QStringLiteral("10"));
    EXPECT_TRUE(model.UnitList.contains(QStringLiteral("predators"))) << "a new unit joins the model's units";
    // Grid rows follow the order in which components were added. Columns 0, 1 and 3 hold the name,
    // the unit and the initial value.
    QTableWidget* states = FWindow.ModelWindow()->Grid(tpStateVar);
    EXPECT_EQ(states->item(1, 0)->text(), QStringLiteral("y"));
    EXPECT_EQ(states->item(1, 1)->text(), QStringLiteral("predators"));
    EXPECT_EQ(states->item(1, 3)->text(), QStringLiteral("5"));
    // Until it is saved, the model window's title shows [New Model].
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagModelDefinition)->windowTitle(),
              QStringLiteral("Model definition - [New Model]"));

    ASSERT_TRUE(FWindow.CheckModel());
    EXPECT_EQ(FWindow.CheckWindow()->StatusText(), QStringLiteral(" No errors found"));

    // Compiling a new model saves it first (under the name the file dialog gives).
    OnNextModal<TfrmCompile>([](TfrmCompile* dialog) { dialog->btnOkClick(); });
    // If the compile fails, the texts of the other boxes are printed to show why.
    ASSERT_TRUE(FWindow.CompileModel()) << FOtherBoxes.Texts().join(u'\n').toStdString();
    // The only question is whether to save first; SetUp answers it Yes and the chooser gives
    // FBundle.
    EXPECT_EQ(FQuestions, QStringList{QStringLiteral("Model has to be saved first, save now?")});
    EXPECT_TRUE(QFileInfo::exists(FBundle));
    EXPECT_TRUE(QFileInfo::exists(RootContainer().dllFilename())) << RootContainer().dllFilename().toStdString();
    EXPECT_EQ(FWindow.FindChild(TfrmMain::tagModelDefinition)->windowTitle(),
              QStringLiteral("Model definition - PredatorPrey.zmd"));

    // The description and the checksum are taken before the model is closed, to compare with the
    // reopened model.
    const QStringList built = Describe(model);
    const int32_t checksum = model.Checksum();
    ASSERT_TRUE(FWindow.CloseModel());
    EXPECT_EQ(FWindow.Kern().Model(), nullptr);
    ASSERT_TRUE(FWindow.OpenModel(FBundle));
    EXPECT_EQ(Describe(*FWindow.Kern().Model()), built);
    EXPECT_EQ(FWindow.Kern().Model()->Checksum(), checksum);
    EXPECT_EQ(FOtherBoxes.Texts(), QStringList());
}

}  // namespace
