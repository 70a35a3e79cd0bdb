// Editing a model in the model definition window and the component dialog, as a user does it:
// the list commands with their enabling, comments, reordering, copies, transfers to another kind,
// renaming, and the dialog's own behaviour (conditional formulas, arguments, moved components,
// dropped names, the Average warning).
#include "ui/DefModComp.h"
#include "ui/DefineModel.h"
#include "ui/CommentDialog.h"
#include "ui/MainWindow.h"
#include "ui/TransferComp.h"

#include "kernel/Kernel.h"
#include "model/Model.h"

#include "DialogDriving.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QUndoStack>

namespace {

// Builds two constants, rate and k007, both defaulting to "2", and a state variable x starting at
// 1 whose first formula row is rate*x; the rename, undo and transfer tests rely on x's formula
// naming rate.
std::unique_ptr<TModel> SmallModel()
{
    auto model = std::make_unique<TModel>();
    model->MName = QStringLiteral("Small");
    model->MTimeUnit = QStringLiteral("d");
    for (const char* name : {"rate", "k007"}) {
        auto constant = std::make_unique<TParameter>();
        constant->Name = QString::fromLatin1(name);
        constant->DefaultValue = QStringLiteral("2");
        model->AddComponent(std::move(constant));
    }
    auto state = std::make_unique<TStateVariable>();
    state->Name = QStringLiteral("x");
    state->InitDefault = QStringLiteral("1");
    state->FormulaList.SetFormula(1, QStringLiteral("rate*x"));
    model->AddComponent(std::move(state));
    return model;
}

// Members are built in declaration order and destroyed in reverse: FBoxes records from before the
// window exists until after it is gone, and FWindow is destroyed before the model it shows.
class ModelWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        FWindow.Init(FModel.get());
        FWindow.show();
    }
    void Press(TComponentType kind, const char* command)
    {
        // The tab index is the kind minus tpStateVar, so tabs follow the kinds' order starting at
        // tpStateVar; the tab is switched before the button is clicked.
        FWindow.Tabs()->setCurrentIndex(kind - tpStateVar);
        QTest::mouseClick(FWindow.Button(kind, QString::fromLatin1(command)), Qt::LeftButton);
    }
    bool Enabled(TComponentType kind, const char* command)
    {
        return FWindow.Button(kind, QString::fromLatin1(command))->isEnabled();
    }
    void SelectRow(TComponentType kind, int row)
    {
        FWindow.Tabs()->setCurrentIndex(kind - tpStateVar);
        FWindow.Grid(kind)->setCurrentCell(row, 0);
    }
    QStringList Names(TComponentType kind) const
    {
        QStringList names;
        // Reads names from the model, not the grid, so tests check what was really changed.
        for (int i = 0; i < FModel->ComponentCount(kind); ++i) names << FModel->Component(kind, i)->Name;
        return names;
    }

    TBoxRecorder FBoxes;
    std::unique_ptr<TModel> FModel = SmallModel();
    TfrmDefineMod FWindow;
};

TEST_F(ModelWindow, AnEmptyListShowsOneRowAndOnlyTheAddingCommands)
{
    QTableWidget* grid = FWindow.Grid(tpTabular);
    // The tabular list is empty in SmallModel yet shows one row.
    EXPECT_EQ(grid->rowCount(), 1);
    for (const char* command : {"edit", "delete", "copy", "transfer", "up", "down"})
        EXPECT_FALSE(Enabled(tpTabular, command)) << command;
    for (const char* command : {"append", "insert", "comment"}) EXPECT_TRUE(Enabled(tpTabular, command)) << command;
    // One entry: no arrows.
    EXPECT_FALSE(Enabled(tpStateVar, "up"));
    EXPECT_FALSE(Enabled(tpStateVar, "down"));
    // Two constants, so "down" is available while one state variable allows no arrow.
    EXPECT_TRUE(Enabled(tpConPar, "down"));
}

TEST_F(ModelWindow, InsertOnAnEmptyListPutsTheComponentFirst)
{
    // The handler is registered before the press, because the press opens the dialog modally and
    // does not return until it closes.
    OnNextModal<TfrmDefModComp>([](TfrmDefModComp* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Auxiliary variable definition"));
        Type(Field(dialog, QStringLiteral("edtIdentity")), QStringLiteral("flow"));
        Type(Field<QPlainTextEdit>(dialog, QStringLiteral("edtFormula")), QStringLiteral("rate*x"));
        Click(dialog, QStringLiteral("btnOK"));
    });
    Press(tpAuxVar, "insert");
    EXPECT_EQ(Names(tpAuxVar), QStringList{QStringLiteral("flow")});
    // Column 2 of the list shows the formula.
    EXPECT_EQ(FWindow.Grid(tpAuxVar)->item(0, 2)->text(), QStringLiteral("rate*x"));
    EXPECT_TRUE(FModel->Changed());
}

TEST_F(ModelWindow, UpAndDownExchangeNeighbours)
{
    SelectRow(tpConPar, 0);
    Press(tpConPar, "down");
    EXPECT_EQ(Names(tpConPar), (QStringList{QStringLiteral("k007"), QStringLiteral("rate")}));
    // The selection follows the moved constant to row 1.
    EXPECT_EQ(FWindow.Grid(tpConPar)->currentRow(), 1);
    Press(tpConPar, "up");
    EXPECT_EQ(Names(tpConPar), (QStringList{QStringLiteral("rate"), QStringLiteral("k007")}));
}

TEST_F(ModelWindow, CommentsStandBeforeTheirRowAndAreEditedDeletedButNotCopied)
{
    // The comment is put before the selected row 1, which is k007.
    SelectRow(tpConPar, 1);
    OnNextModal<TfrmComment>([](TfrmComment* dialog) {
        Type(dialog->edtComment(), QStringLiteral("Limits"));
        dialog->btnOKClick();
    });
    Press(tpConPar, "comment");
    const QString name = QStringLiteral("_______Limits______________");
    // The stored name wraps the comment text in underscores, while the grid shows only the text.
    EXPECT_EQ(Names(tpConPar), (QStringList{QStringLiteral("rate"), name, QStringLiteral("k007")}));
    SelectRow(tpConPar, 1);
    EXPECT_EQ(FWindow.Grid(tpConPar)->item(1, 0)->text(), QStringLiteral("Limits"));
    // A comment row can be neither copied nor transferred.
    EXPECT_FALSE(Enabled(tpConPar, "copy"));
    EXPECT_FALSE(Enabled(tpConPar, "transfer"));

    OnNextModal<TfrmComment>([](TfrmComment* dialog) {
        EXPECT_EQ(dialog->edtComment()->text(), QStringLiteral("Limits"));
        Retype(dialog->edtComment(), QStringLiteral("Bounds"));
        dialog->btnOKClick();
    });
    Press(tpConPar, "edit");
    EXPECT_EQ(Names(tpConPar)[1], QStringLiteral("_______Bounds______________"));
    EXPECT_EQ(FModel->Parameters.Object(1)->Name, Names(tpConPar)[1]);

    // Yes confirms the delete question, whose text quotes the stored underscore name.
    FBoxes.Answer = QMessageBox::Yes;
    Press(tpConPar, "delete");
    EXPECT_EQ(FBoxes.Texts, QStringList{QStringLiteral("Delete component \"_______Bounds______________\", Are you sure?")});
    EXPECT_EQ(Names(tpConPar), (QStringList{QStringLiteral("rate"), QStringLiteral("k007")}));
}

TEST_F(ModelWindow, DeleteAsksAndNoKeepsTheComponent)
{
    SelectRow(tpConPar, 0);
    FBoxes.Answer = QMessageBox::No;
    // The Delete key runs the same confirmed delete as the button; No leaves both constants.
    QTest::keyClick(FWindow.Grid(tpConPar), Qt::Key_Delete);
    EXPECT_EQ(FBoxes.Texts, QStringList{QStringLiteral("Delete component \"rate\", Are you sure?")});
    EXPECT_EQ(Names(tpConPar).size(), 2);
}

TEST_F(ModelWindow, EveryEditIsUndoneAndRedoneAsOneStep)
{
    QUndoStack& steps = *FWindow.UndoStack();
    // A delete confirmed by mistake.
    SelectRow(tpConPar, 0);
    FBoxes.Answer = QMessageBox::Yes;
    // After the delete only k007 is left, so row 0 below is k007.
    QTest::keyClick(FWindow.Grid(tpConPar), Qt::Key_Delete);
    EXPECT_EQ(Names(tpConPar), QStringList{QStringLiteral("k007")});
    // A rename with its formulas rewritten, and a reorder.
    SelectRow(tpConPar, 0);
    OnNextModal<TfrmDefModComp>([](TfrmDefModComp* dialog) {
        Retype(Field(dialog, QStringLiteral("edtIdentity")), QStringLiteral("kappa"));
        Click(dialog, QStringLiteral("btnOK"));
    });
    Press(tpConPar, "edit");
    EXPECT_EQ(Names(tpConPar), QStringList{QStringLiteral("kappa")});
    // The delete and the rename are one undo step each.
    ASSERT_EQ(steps.count(), 2);
    EXPECT_EQ(steps.undoText(), QStringLiteral("Change component"));

    steps.undo();
    EXPECT_EQ(Names(tpConPar), QStringList{QStringLiteral("k007")});
    steps.undo();
    EXPECT_EQ(Names(tpConPar), (QStringList{QStringLiteral("rate"), QStringLiteral("k007")}));
    // Undoing the delete brings back rate and leaves x's formula naming rate.
    EXPECT_EQ(FModel->StateVars.Object(0)->FormulaList.GetFormula(1), QStringLiteral("rate*x"));
    EXPECT_EQ(FWindow.Grid(tpConPar)->item(0, 0)->text(), QStringLiteral("rate")) << "the list shows it again";
    EXPECT_TRUE(FModel->Changed());
    steps.redo();
    steps.redo();
    EXPECT_EQ(Names(tpConPar), QStringList{QStringLiteral("kappa")});
    // Two redos replay both steps, leaving nothing to redo.
    EXPECT_FALSE(steps.canRedo());

    // A command that changes nothing is no step.
    FBoxes.Answer = QMessageBox::No;
    SelectRow(tpConPar, 0);
    QTest::keyClick(FWindow.Grid(tpConPar), Qt::Key_Delete);
    // A delete answered No changes nothing, so the count stays at 2.
    EXPECT_EQ(steps.count(), 2);
}

TEST_F(ModelWindow, CopyProposesTheNextNumberAndLandsBelow)
{
    // The copy name raises a trailing number or appends 2: rate gives rate2; after that copy row 2
    // holds k007, which gives k008 with its width kept.
    for (const auto& [row, proposal] : {std::pair{0, "rate2"}, std::pair{2, "k008"}}) {
        SelectRow(tpConPar, row);
        QString proposed;
        OnNextModal<TfrmDefModComp>([&proposed](TfrmDefModComp* dialog) {
            proposed = Field(dialog, QStringLiteral("edtIdentity"))->text();
            Click(dialog, QStringLiteral("btnOK"));
        });
        Press(tpConPar, "copy");
        EXPECT_EQ(proposed, QString::fromLatin1(proposal));
        // value() yields an empty string past the end, so a missing copy fails the comparison
        // instead of indexing out of range.
        EXPECT_EQ(Names(tpConPar).value(row + 1), QString::fromLatin1(proposal));
        EXPECT_EQ(FWindow.Grid(tpConPar)->currentRow(), row + 1);
    }
}

TEST_F(ModelWindow, RenamingAsksToReplaceTheNameInFormulas)
{
    SelectRow(tpConPar, 0);
    // Yes answers the "Identity changed," question, so x's formula is rewritten to growth*x;
    // Return on the grid opens the edit dialog.
    FBoxes.Answer = QMessageBox::Yes;
    OnNextModal<TfrmDefModComp>([](TfrmDefModComp* dialog) {
        Retype(Field(dialog, QStringLiteral("edtIdentity")), QStringLiteral("growth"));
        Click(dialog, QStringLiteral("btnOK"));
    });
    QTest::keyClick(FWindow.Grid(tpConPar), Qt::Key_Return);
    ASSERT_EQ(FBoxes.Texts.size(), 1);
    EXPECT_TRUE(FBoxes.Texts[0].startsWith(QStringLiteral("Identity changed,"))) << FBoxes.Texts[0].toStdString();
    EXPECT_EQ(FModel->StateVars.Object(0)->FormulaList.GetFormula(1), QStringLiteral("growth*x"));
    EXPECT_EQ(FModel->Parameters.Name(0), QStringLiteral("growth"));

    // Only the case: no question.
    FBoxes.Texts.clear();
    OnNextModal<TfrmDefModComp>([](TfrmDefModComp* dialog) {
        Retype(Field(dialog, QStringLiteral("edtIdentity")), QStringLiteral("Growth"));
        Click(dialog, QStringLiteral("btnOK"));
    });
    Press(tpConPar, "edit");
    EXPECT_EQ(FBoxes.Texts, QStringList());
    EXPECT_EQ(FModel->Parameters.Name(0), QStringLiteral("Growth"));
}

TEST_F(ModelWindow, TransferringAConstantMakesAPseudoConstantWithItsValue)
{
    // Row 1 is k007. The component dialog's handler is registered inside the transfer handler,
    // just before the OK that opens it; the two refusals before it come as message boxes answered
    // by FBoxes.
    SelectRow(tpConPar, 1);
    OnNextModal<TfrmTransferComp>([](TfrmTransferComp* dialog) {
        dialog->btnOKClick();  // no choice yet
        dialog->cbTarget()->setCurrentIndex(4);
        dialog->btnOKClick();  // its own kind
        dialog->cbTarget()->setCurrentIndex(3);
        OnNextModal<TfrmDefModComp>([](TfrmDefModComp* component) {
            EXPECT_EQ(component->windowTitle(), QStringLiteral("Pseudo constant definition"));
            EXPECT_EQ(Field<QPlainTextEdit>(component, QStringLiteral("edtFormula"))->toPlainText(), QStringLiteral("2"));
            Click(component, QStringLiteral("btnOK"));
        });
        dialog->btnOKClick();
    });
    Press(tpConPar, "transfer");
    EXPECT_EQ(FBoxes.Texts, (QStringList{QStringLiteral("Please make a choice where to move to"),
                                         QStringLiteral("Cannot transfer to its own type")}));
    EXPECT_EQ(Names(tpConPar), QStringList{QStringLiteral("rate")});
    EXPECT_EQ(Names(tpPseudo), QStringList{QStringLiteral("k007")});
    EXPECT_EQ(FModel->PseudoConstants.Object(0)->FormulaList.GetFormula(1), QStringLiteral("2"));
    // After the transfer the window shows the pseudo constant tab.
    EXPECT_EQ(FWindow.Tabs()->currentIndex(), tpPseudo - tpStateVar);
}

TEST_F(ModelWindow, ANewModelAsksForItsGeneralDataAtOnce)
{
    // A fresh empty model, so Init opens the general data dialog, which the handler rejects.
    TModel model;
    TfrmDefineMod window;
    bool asked = false;
    OnNextModal<QDialog>([&asked](QDialog* dialog) {
        asked = dialog->windowTitle() == QStringLiteral("Model definition: general");
        dialog->reject();
    });
    window.Init(&model);
    // QTRY_VERIFY processes events until the handler has run or it times out.
    QTRY_VERIFY(asked);
}

TEST(ModelWindowClose, TheCloseBoxClosesTheModelThroughTheMainWindow)
{
    TExampleBundle example;
    TModalWatcher boxes;
    TfrmMain main;
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    // The answer is captured by reference, so changing it later changes the next reply to the
    // close question.
    main.SetQuestion([&answer](const QString&, QMessageBox::StandardButtons) { return answer; });
    ASSERT_TRUE(main.OpenModel(example.Bundle()));
    // Marking the model changed makes closing ask.
    main.Kern().Model()->setChanged(true);
    main.FindChild(TfrmMain::tagModelDefinition)->close();
    // Lets the close request be processed before checking.
    QTest::qWait(20);
    EXPECT_NE(main.ModelWindow(), nullptr) << "Cancel keeps the model and its window";
    answer = QMessageBox::No;
    main.FindChild(TfrmMain::tagModelDefinition)->close();
    QTRY_VERIFY(main.Kern().Model() == nullptr);
    EXPECT_EQ(main.ModelWindow(), nullptr);
}

class ComponentDialog : public ::testing::Test {
protected:
    // Same member order as the window fixture: boxes are recorded for the dialog's whole life.
    TBoxRecorder FBoxes;
    std::unique_ptr<TModel> FModel = SmallModel();
    TfrmDefModComp FDialog;
};

TEST_F(ComponentDialog, ANewComponentOfAnyKindStartsWithADefaultRowAndOpenFields)
{
    for (TComponentType kind : {tpStateVar, tpAuxVar, tpPseudo, tpConPar, tpTabular, tpAuxFunc, tpSpecStat}) {
        // A fresh dialog for each kind; a null component means a new one.
        TfrmDefModComp dialog;
        dialog.SetData(nullptr, FModel.get(), false, nullptr, kind);
        EXPECT_EQ(CellText(Field<QTableWidget>(&dialog, QStringLiteral("grdFormulas")), 0, 0), QStringLiteral("<default>"));
        for (QWidget* field : dialog.findChildren<QLineEdit*>()) EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
        EXPECT_TRUE(Field<QAbstractButton>(&dialog, QStringLiteral("btnOK"))->isEnabled());
    }
}

TEST_F(ComponentDialog, ConditionalSwitchCarriesTheFormulaBetweenFieldAndGrid)
{
    FDialog.SetData(FModel->StateVars.Object(0), FModel.get(), false, nullptr, tpStateVar);
    FDialog.show();
    auto* single = Field<QPlainTextEdit>(&FDialog, QStringLiteral("edtFormula"));
    auto* grid = Field<QTableWidget>(&FDialog, QStringLiteral("grdFormulas"));
    auto* conditional = Field<QCheckBox>(&FDialog, QStringLiteral("chkConditional"));
    EXPECT_FALSE(grid->isVisible());
    // Switching to conditional moves the single formula into row 0, column 1 of the grid;
    // switching back carries the edited cell into the field.
    conditional->click();
    EXPECT_TRUE(grid->isVisible());
    EXPECT_EQ(CellText(grid, 0, 1), QStringLiteral("rate*x"));
    TypeInCell(grid, 0, 1, QStringLiteral("2*rate*x"));
    conditional->click();
    EXPECT_EQ(single->toPlainText(), QStringLiteral("2*rate*x"));
    EXPECT_FALSE(grid->isVisible());
}

TEST_F(ComponentDialog, ArgumentCountAndNamesFollowEachOther)
{
    FDialog.SetData(nullptr, FModel.get(), false, nullptr, tpAuxFunc);
    FDialog.show();
    auto* count = Field<QSpinBox>(&FDialog, QStringLiteral("spnArgCount"));
    auto* names = Field(&FDialog, QStringLiteral("edtArguments"));
    EXPECT_EQ(names->text(), QStringLiteral("arg1"));
    // Count 3 gives "arg1, arg2, arg3"; typing two names sets the count to 2.
    count->setValue(3);
    EXPECT_EQ(names->text(), QStringLiteral("arg1, arg2, arg3"));
    Retype(names, QStringLiteral("p, q"));
    EXPECT_EQ(count->value(), 2);
    EXPECT_TRUE(Field<QAbstractButton>(&FDialog, QStringLiteral("btnArray"))->isHidden())
        << "an auxiliary function has no index controls without indices";
}

TEST_F(ComponentDialog, MovedComponentsBringTheirValueOrFormula)
{
    // A constant without conditional values becomes a formula kind: its value is the formula.
    FDialog.SetData(FModel->Parameters.Object(0), FModel.get(), false, nullptr, tpAuxVar);
    EXPECT_EQ(Field<QPlainTextEdit>(&FDialog, QStringLiteral("edtFormula"))->toPlainText(), QStringLiteral("2"));

    // A state variable becomes a constant: every value field shows its formula.
    TfrmDefModComp toConstant;
    // The state variable has no value fields of its own, so all four constant fields take its
    // formula.
    toConstant.SetData(FModel->StateVars.Object(0), FModel.get(), false, nullptr, tpConPar);
    for (const char* field : {"edtFixedValue", "edtExpectation", "edtAdjDefault", "edtFreeDefault"})
        EXPECT_EQ(Field(&toConstant, QString::fromLatin1(field))->text(), QStringLiteral("rate*x")) << field;
    auto constant = std::make_unique<TParameter>();
    toConstant.GetData(*constant);
    EXPECT_EQ(constant->DefaultValue, QStringLiteral("rate*x"));
    EXPECT_EQ(constant->ValuesList, nullptr) << "an empty value grid leaves no conditional values";
}

TEST_F(ComponentDialog, ADroppedNameGetsBlanksWhereNeeded)
{
    int caret = 0;
    // Blanks are added only where missing: inserting x at 2 in "a*b" gives "a* x b" with the caret
    // at 4, just after x; in "a b" at 1 the existing blank after it is kept.
    EXPECT_EQ(TfrmDefModComp::InsertName(QStringLiteral("a*b"), 2, QStringLiteral("x"), caret), QStringLiteral("a* x b"));
    EXPECT_EQ(caret, 4);
    EXPECT_EQ(TfrmDefModComp::InsertName(QStringLiteral("a b"), 1, QStringLiteral("x"), caret), QStringLiteral("a x b"));
    EXPECT_EQ(TfrmDefModComp::InsertName(QString(), 0, QStringLiteral("x"), caret), QStringLiteral("x"));

    FDialog.SetData(FModel->StateVars.Object(0), FModel.get(), false, nullptr, tpStateVar);
    FDialog.show();
    auto* names = Field<QTableWidget>(&FDialog, QStringLiteral("grdAvailable"));
    // Finds the row whose column 1 reads rate, since the row order is not fixed by the test.
    int rateRow = -1;
    for (int row = 0; row < names->rowCount(); ++row)
        if (CellText(names, row, 1) == QStringLiteral("rate")) rateRow = row;
    ASSERT_GE(rateRow, 0);
    names->setCurrentCell(rateRow, 1);
    EXPECT_EQ(FDialog.SelectedString(), QStringLiteral("rate"));

    // Dropped on a replacing field, the name becomes its text.
    QMimeData data;
    data.setText(QStringLiteral("rate"));
    // A drop reaches the widget the drag entered.
    auto dropOn = [&data](QWidget* target, QPoint point) {
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
    };
    QLineEdit* initial = Field(&FDialog, QStringLiteral("edtInitDefault"));
    dropOn(initial, QPoint(5, 5));
    EXPECT_EQ(initial->text(), QStringLiteral("rate"));
    // Dropped at the start of the formula, it is put before it with a blank.
    auto* formula = Field<QPlainTextEdit>(&FDialog, QStringLiteral("edtFormula"));
    dropOn(formula->viewport(), QPoint(1, 1));
    EXPECT_EQ(formula->toPlainText(), QStringLiteral("rate rate*x"));
}

TEST_F(ComponentDialog, ChoosingAverageWarns)
{
    FDialog.SetData(nullptr, FModel.get(), false, nullptr, tpSpecStat);
    FDialog.show();
    auto* kind = Field<QComboBox>(&FDialog, QStringLiteral("cbSpKind"));
    // One Down key step from spStepCondition reaches spAverage; the keyboard choice brings up the
    // warning.
    kind->setCurrentIndex(spStepCondition);
    kind->setFocus();
    QTest::keyClick(kind, Qt::Key_Down);
    EXPECT_EQ(kind->currentIndex(), spAverage);
    EXPECT_EQ(FBoxes.Texts, QStringList{QStringLiteral("\"Average\" deprecated; see help for alternative")});
}

}  // namespace
