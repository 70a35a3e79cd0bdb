// The component rules as a user meets them in the dialogs: the component dialog, the array
// dimensions dialog and the general-data dialog each show the first problem in the rules' words and
// put the focus on the field (or grid cell) to correct.
#include "ui/DefModComp.h"
#include "ui/ArrayDimensions.h"
#include "ui/ModelGeneral.h"

#include "model/Model.h"

#include "DialogDriving.h"
#include "UiTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>

namespace {

// An array model with one family, a constant and a state variable to refer to.
class TRulesModel {
public:
    // The model uses arrays and has one family "fam" of size "3", a constant "a" of 1, and a state
    // variable "Rate" with initial value 1 and formula "a". The cases refer to these: "A" collides
    // with "a" although only the case differs, "Rate" serves as depends-on, and "fam" is a known
    // family.
    TRulesModel()
    {
        Model.MName = QStringLiteral("Rules");
        Model.MTimeUnit = QStringLiteral("s");
        Model.setUsesArrays(true);
        Model.ArrayFamilies()->Add(QStringLiteral("fam"), new TFamilyInfo(QStringLiteral("fam"), QStringLiteral("3")));
        auto constant = std::make_unique<TParameter>();
        constant->Name = QStringLiteral("a");
        constant->DefaultValue = QStringLiteral("1");
        // AddComponent takes the component as a unique_ptr, which it receives by move.
        Model.AddComponent(std::move(constant));
        auto state = std::make_unique<TStateVariable>();
        state->Name = QStringLiteral("Rate");
        state->InitDefault = QStringLiteral("1");
        state->FormulaList.SetFormula(1, QStringLiteral("a"));
        Model.AddComponent(std::move(state));
    }
    TModel Model;
};

using TFill = std::function<void(QWidget*)>;

// Retype replaces the whole text of the line edit found by its object name.
TFill Set(const char* field, const char* text)
{
    return [=](QWidget* dialog) { Retype(Field(dialog, QString::fromLatin1(field)), QString::fromLatin1(text)); };
}
// The combo index is set directly, which selects the kind without any typing.
TFill Choose(const char* combo, int index)
{
    return [=](QWidget* dialog) { Field<QComboBox>(dialog, QString::fromLatin1(combo))->setCurrentIndex(index); };
}
// Focus and Space toggle the box as a user would, so the step flips its current state rather than
// setting it.
TFill Check(const char* box)
{
    return [=](QWidget* dialog) {
        auto* check = Field<QCheckBox>(dialog, QString::fromLatin1(box));
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
    };
}
// The formula field is cleared first, so a later Formula step replaces the formula of kState
// instead of adding to it.
TFill Formula(const char* text)
{
    return [=](QWidget* dialog) {
        auto* field = Field<QPlainTextEdit>(dialog, QStringLiteral("edtFormula"));
        field->clear();
        Type(field, QString::fromLatin1(text));
    };
}
// Row and column are 0-based, so a cell of row 1 is the grid's second row.
TFill Cell(const char* grid, int row, int column, const char* text)
{
    return [=](QWidget* dialog) {
        TypeInCell(Field<QTableWidget>(dialog, QString::fromLatin1(grid)), row, column, QString::fromLatin1(text));
    };
}

// Case for one component dialog check. Steps fill the dialog in order before OK is clicked.
struct TComponentCase {
    const char* Title;
    TComponentType Kind;
    QList<TFill> Steps;
    const char* Message;  // the problem; the box adds the line that says what to do
    // True selects a box ending "Correct it first"; false selects one ending "Do you want to
    // correct it?".
    bool MustBeSolved;
    const char* FocusField;  // the field that gets the focus, or the grid whose cell is selected
    // A Row of 0 or more makes the test check the grid's current cell instead of the focused
    // widget.
    int Row = -1;            // grid cell, 0-based
    int Column = -1;
};

// A valid state variable apart from what a case changes.
const QList<TFill> kState{Set("edtIdentity", "s"), Set("edtInitDefault", "1"), Formula("a*s")};
// Without an identity, so that each case can add its own name, or leave it blank.
const QList<TFill> kStateNoName{Set("edtInitDefault", "1"), Formula("a*s")};
// Only the first three cases, all about the identity, must be solved. In the rest the user may go
// on. Row and Column stay -1 unless a case names a grid cell.
const TComponentCase kComponentCases[] = {
    {"blank identity", tpStateVar, kStateNoName, "Identity blank", true, "edtIdentity"},
    {"name starting with a digit", tpStateVar, kStateNoName + QList<TFill>{Set("edtIdentity", "2x")},
     "Identity contains illegal character", true, "edtIdentity"},
    {"name of another component in another case", tpStateVar, kStateNoName + QList<TFill>{Set("edtIdentity", "A")},
     "Identity already exists in model", true, "edtIdentity"},
    {"single formula syntax", tpStateVar, kState + QList<TFill>{Formula("a*")}, "Formula: ", false, "edtFormula"},
    {"conditional formula row 2", tpStateVar,
     kState + QList<TFill>{Check("chkConditional"), Cell("grdFormulas", 1, 0, "s > 1"), Cell("grdFormulas", 1, 1, "a +* 2")},
     "Formula 2:", false, "grdFormulas", 1, 1},
    {"condition row 2", tpStateVar,
     kState + QList<TFill>{Check("chkConditional"), Cell("grdFormulas", 1, 0, "s >"), Cell("grdFormulas", 1, 1, "2")},
     "Condition 2:", false, "grdFormulas", 1, 0},
    {"index condition", tpAuxVar,
     {Set("edtIdentity", "v"), Check("chkIndexConditional"), Cell("grdFormulas", 1, 0, "time > 1"),
      Cell("grdFormulas", 1, 1, "2")},
     "Condition 2:", false, "grdFormulas", 1, 0},
    {"default initial value missing", tpStateVar, kState + QList<TFill>{Set("edtInitDefault", "")},
     "Default initial value: missing", false, "edtInitDefault"},
    {"initial value outside the domain", tpStateVar, kState + QList<TFill>{Set("edtInitDefault", "5"), Set("edtMaximum", "1")},
     "Inconsistent values: initial value outside bounds", false, "edtInitDefault"},
    {"domain minimum not a number", tpStateVar, kState + QList<TFill>{Set("edtMinimum", "abc")},
     "Minimum domain value incorrect", false, "edtMinimum"},
    {"domain maximum not a number", tpStateVar, kState + QList<TFill>{Set("edtMaximum", "x")},
     "Maximum domain value incorrect", false, "edtMaximum"},
    {"minimum above maximum", tpStateVar, kState + QList<TFill>{Set("edtMinimum", "5"), Set("edtMaximum", "1")},
     "Inconsistent values: minimum larger than maximum", false, "edtMinimum"},
    {"fixed value missing", tpConPar, {Set("edtIdentity", "k")}, "(Default) Value: missing", false, "edtFixedValue"},
    {"fixed value syntax", tpConPar, {Set("edtIdentity", "k"), Set("edtFixedValue", "1+")}, "(Default) Value: ", false,
     "edtFixedValue"},
    {"free integer parameter with a fraction", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpFree), Set("edtFreeDefault", "2.5"), Check("chkOnlyInteger")},
     "Default value should be integer", false, "edtFreeDefault"},
    {"accepted minimum not a number", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "1"), Set("edtAccMin", "x")},
     "Minimum accepted value incorrect", false, "edtAccMin"},
    {"accepted maximum not a number", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "1"), Set("edtAccMax", "y")},
     "Maximum accepted value incorrect", false, "edtAccMax"},
    {"accepted minimum below the domain", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "1"), Set("edtAdjMin", "0"),
      Set("edtAdjMax", "10"), Set("edtAccMin", "-1")},
     "Inconsistent values: acc.min. outside bounds", false, "edtAccMin"},
    {"accepted maximum above the domain", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "1"), Set("edtAdjMin", "0"),
      Set("edtAdjMax", "10"), Set("edtAccMax", "11")},
     "Inconsistent values: acc.max. outside bounds", false, "edtAccMax"},
    {"accepted minimum above accepted maximum", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "3"), Set("edtAccMin", "5"),
      Set("edtAccMax", "2")},
     "Inconsistent values: acc.min. larger than acc.max.", false, "edtAccMin"},
    {"adjustable default outside the accepted range", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpAdjustable), Set("edtAdjDefault", "20"), Set("edtAccMin", "0"),
      Set("edtAccMax", "10")},
     "Inconsistent values: default value outside acc. bounds", false, "edtAdjDefault"},
    {"free default outside the domain", tpConPar,
     {Set("edtIdentity", "k"), Choose("cbCPKind", cpFree), Set("edtFreeDefault", "20"), Set("edtFreeMax", "10")},
     "Inconsistent values: default value outside bounds", false, "edtFreeDefault"},
    {"conditional value syntax", tpConPar,
     {Set("edtIdentity", "k"), Set("edtFixedValue", "1"), Check("chkValuesIndexConditional"),
      Cell("grdValues", 0, 0, "<default>"), Cell("grdValues", 0, 1, "1+")},
     "Conditional value 1: ", false, "grdValues", 0, 1},
    {"tabular without index variable", tpTabular, {Set("edtIdentity", "tab")}, "IndexVar: missing", false, "edtIndexVar"},
    {"hysteresis without depends-on", tpSpecStat, {Set("edtIdentity", "h"), Set("edtOffset", "1")},
     "Depends on: missing", false, "edtDependsOn"},
    {"hysteresis: empty initial value is fine, offset is not", tpSpecStat,
     {Set("edtIdentity", "h"), Set("edtDependsOn", "Rate")}, "Offset: missing", false, "edtOffset"},
    {"delay without delay", tpSpecStat, {Set("edtIdentity", "h"), Choose("cbSpKind", spDelay), Set("edtDependsOn", "Rate")},
     "Delay: missing", false, "edtDelay"},
    {"freeze condition syntax", tpSpecStat,
     {Set("edtIdentity", "h"), Choose("cbSpKind", spFreeze), Set("edtDependsOn", "Rate"), Set("edtCondition", "Rate +")},
     "Condition: ", false, "edtCondition"},
    {"step condition without initial value", tpSpecStat, {Set("edtIdentity", "h"), Choose("cbSpKind", spStepCondition)},
     "Initial Value: missing", false, "edtInitialValue"},
    {"step condition without step value", tpSpecStat,
     {Set("edtIdentity", "h"), Choose("cbSpKind", spStepCondition), Set("edtInitialValue", "0")}, "Step Value: missing",
     false, "edtStepValue"},
    {"step condition without condition", tpSpecStat,
     {Set("edtIdentity", "h"), Choose("cbSpKind", spStepCondition), Set("edtInitialValue", "0"), Set("edtStepValue", "1")},
     "Condition: missing", false, "edtCondition"},
    {"step value outside the domain", tpSpecStat,
     {Set("edtIdentity", "h"), Choose("cbSpKind", spStepCondition), Set("edtInitialValue", "0"), Set("edtStepValue", "5"),
      Set("edtCondition", "Rate > 1"), Set("edtMaximum", "1")},
     "Inconsistent values: step value outside bounds", false, "edtStepValue"},
    {"initial value of a delay outside the domain", tpSpecStat,
     {Set("edtIdentity", "h"), Choose("cbSpKind", spDelay), Set("edtDependsOn", "Rate"), Set("edtDelay", "1"),
      Set("edtInitialValue", "-3"), Set("edtMinimum", "0")},
     "Inconsistent values: initial value outside bounds", false, "edtInitialValue"},
};

// Printing only the title keeps gtest's failure messages short and names the case.
void PrintTo(const TComponentCase& c, std::ostream* out) { *out << c.Title; }

class ComponentRules : public ::testing::TestWithParam<TComponentCase> {};

TEST_P(ComponentRules, OkShowsTheFirstProblemAndFocusesItsField)
{
    const TComponentCase& c = GetParam();
    TRulesModel fixture;
    TBoxRecorder boxes;
    boxes.Answer = QMessageBox::Yes;  // "Do you want to correct it?" Yes: the dialog stays open
    TfrmDefModComp dialog;
    // A null component makes the dialog create a new component of c.Kind in the fixture's model.
    dialog.SetData(nullptr, &fixture.Model, false, nullptr, c.Kind);
    dialog.show();
    for (const TFill& step : c.Steps) step(&dialog);
    Click(&dialog, QStringLiteral("btnOK"));

    // Exactly one box is expected. If there are more, all their texts are joined with '|' to show
    // which ones.
    ASSERT_EQ(boxes.Texts.size(), 1) << boxes.Texts.join(u'|').toStdString();
    const QString text = boxes.Texts.first();
    EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.Message))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(c.MustBeSolved ? QStringLiteral("\nCorrect it first") : QStringLiteral("\nDo you want to correct it?")))
        << text.toStdString();
    // With the wrong message, the focus checks would describe some other problem, so the test
    // stops here.
    if (!text.startsWith(QString::fromLatin1(c.Message))) return;
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
    if (c.Row >= 0) {
        auto* grid = Field<QTableWidget>(&dialog, QString::fromLatin1(c.FocusField));
        EXPECT_EQ(grid->currentRow(), c.Row);
        EXPECT_EQ(grid->currentColumn(), c.Column);
        bool editorOpen = false;
        // The cell counts as open for editing when any line edit in the grid's viewport is
        // visible.
        for (QLineEdit* editor : grid->viewport()->findChildren<QLineEdit*>()) editorOpen |= editor->isVisible();
        EXPECT_TRUE(editorOpen) << "the cell is opened for editing";
    } else {
        ASSERT_NE(dialog.focusWidget(), nullptr);
        EXPECT_EQ(dialog.focusWidget()->objectName(), QString::fromLatin1(c.FocusField));
    }
}

// gtest names may contain only letters and digits, so every other character of the title is
// dropped. For example, "blank identity" becomes "blankidentity".
INSTANTIATE_TEST_SUITE_P(Dialog, ComponentRules, ::testing::ValuesIn(kComponentCases),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.Title; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

TEST(ComponentRulesDialog, AnAcceptedWarningClosesTheDialogAndAValidComponentAddsItsUnit)
{
    TRulesModel fixture;
    TBoxRecorder boxes;
    // Answering No to "Do you want to correct it?" accepts the dialog even though the formula is
    // incomplete.
    boxes.Answer = QMessageBox::No;
    TfrmDefModComp dialog;
    dialog.SetData(nullptr, &fixture.Model, false, nullptr, tpStateVar);
    dialog.show();
    for (const TFill& step : kState + QList<TFill>{Formula("a*")}) step(&dialog);
    Click(&dialog, QStringLiteral("btnOK"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    TfrmDefModComp valid;
    valid.SetData(nullptr, &fixture.Model, false, nullptr, tpStateVar);
    valid.show();
    for (const TFill& step : kState) step(&valid);
    Type(Field<QComboBox>(&valid, QStringLiteral("cbUnit"))->lineEdit(), QStringLiteral("kg/m3"));
    Click(&valid, QStringLiteral("btnOK"));
    EXPECT_EQ(valid.result(), QDialog::Accepted);
    // Accepting a valid component adds its new unit to the model's units.
    EXPECT_TRUE(fixture.Model.UnitList.contains(QStringLiteral("kg/m3")));
}

TEST(ComponentRulesDialog, RenamingOnlyTheCaseIsNotCheckedAgainstTheModel)
{
    TRulesModel fixture;
    TBoxRecorder boxes;
    TfrmDefModComp dialog;
    // Rate is edited as an existing component. Renaming it to "rate" changes only the case of its
    // own name, so there is no "already exists" box.
    dialog.SetData(fixture.Model.StateVars.Object(0), &fixture.Model, false, nullptr, tpStateVar);
    dialog.show();
    Retype(Field(&dialog, QStringLiteral("edtIdentity")), QStringLiteral("rate"));
    Click(&dialog, QStringLiteral("btnOK"));
    EXPECT_EQ(boxes.Texts, QStringList());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(ComponentRulesDialog, AnIndexOfAnUnknownFamilyFocusesTheArrayButton)
{
    TRulesModel fixture;
    TBoxRecorder boxes;
    TfrmDefModComp dialog;
    dialog.SetData(nullptr, &fixture.Model, false, nullptr, tpStateVar);
    dialog.show();
    for (const TFill& step : kState) step(&dialog);
    // The columns are the index name, the lower bound, the family and the upper bound. "other" is
    // not a family of the model.
    OnNextModal<TfrmDimSpec>([](TfrmDimSpec* dimensions) {
        TypeInCell(dimensions->Grid(), 0, 0, QStringLiteral("i"));
        TypeInCell(dimensions->Grid(), 0, 1, QStringLiteral("1"));
        TypeInCell(dimensions->Grid(), 0, 2, QStringLiteral("other"));
        TypeInCell(dimensions->Grid(), 0, 3, QStringLiteral("0"));
        dimensions->btnOKClick();
    });
    Click(&dialog, QStringLiteral("btnArray"));
    // The index label shows the new index even though its family is unknown, because that is
    // checked only when OK is clicked.
    EXPECT_EQ(Field<QLabel>(&dialog, QStringLiteral("lblIndex"))->text(), QStringLiteral("[i]"));
    Click(&dialog, QStringLiteral("btnOK"));
    EXPECT_EQ(boxes.Texts, QStringList{QStringLiteral("Wrong array family name: other\nDo you want to correct it?")});
    // The focus goes to the button that opens the dimensions again, where the family can be
    // corrected.
    EXPECT_EQ(dialog.focusWidget()->objectName(), QStringLiteral("btnArray"));
}

struct TRowsCase {
    QList<QStringList> Rows;
    const char* Message;  // empty: accepted
    int SelectedRow;      // 0-based
};

void PrintTo(const TRowsCase& c, std::ostream* out) { *out << '"' << c.Message << '"'; }

class IndexRows : public ::testing::TestWithParam<TRowsCase> {};

TEST_P(IndexRows, OkNamesTheFirstBadRow)
{
    TRulesModel fixture;
    TBoxRecorder boxes;
    TfrmDimSpec dialog;
    // The grid starts empty; the model supplies the families it checks against.
    dialog.Init({}, fixture.Model);
    dialog.show();
    // Empty texts are skipped, so such a cell is never typed into and stays blank.
    for (int row = 0; row < GetParam().Rows.size(); ++row)
        for (int column = 0; column < 4; ++column)
            if (!GetParam().Rows[row][column].isEmpty())
                TypeInCell(dialog.Grid(), row, column, GetParam().Rows[row][column]);
    dialog.btnOKClick();
    const QString message = QString::fromLatin1(GetParam().Message);
    if (message.isEmpty()) {
        EXPECT_EQ(boxes.Texts, QStringList());
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        return;
    }
    EXPECT_EQ(boxes.Texts, QStringList{message});
    // The selected row is 0-based, while the message counts rows from 1.
    EXPECT_EQ(dialog.Grid()->currentRow(), GetParam().SelectedRow);
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, IndexRows,
    ::testing::Values(
        TRowsCase{{{"", "1", "fam", ""}}, "No index name specified on row 1", 0},
        TRowsCase{{{"i", "1", "fam", "x"}}, "Invalid upper bound specified on row 1", 0},
        TRowsCase{{{"i", "", "fam", "0"}}, "No lower bound specified on row 1", 0},
        TRowsCase{{{"i", "1.5", "fam", "0"}}, "Invalid lower bound specified on row 1", 0},
        TRowsCase{{{"i", "1", "", "0"}}, "No family specified on row 1", 0},
        TRowsCase{{{"i", "1", "f-m", "0"}}, "Invalid family name on row 1", 0},
        TRowsCase{{{"1i", "1", "fam", "0"}}, "Invalid index name on row 1", 0},
        TRowsCase{{{"i", "1", "fam", "0"}, {"", "", "", ""}, {"i", "0", "fam", "-1"}}, "Duplicate definition of index name i", 2},
        TRowsCase{{{"i", "1", "fam", "0"}, {"j", "0", "fam", "-1"}}, "", 0}));

struct TGeneralCase {
    const char* Name;
    const char* Version;
    const char* TimeUnit;
    QList<QStringList> Families;
    const char* Message;  // empty: accepted
    const char* FocusField;
    int Row = -1;
    int Column = -1;
};

void PrintTo(const TGeneralCase& c, std::ostream* out) { *out << '"' << c.Message << '"'; }

class GeneralData : public ::testing::TestWithParam<TGeneralCase> {};

// Name, version and time unit are retyped, and each non-empty family cell is typed into the grid's
// name and size columns.
TEST_P(GeneralData, OkChecksNameVersionTimeUnitAndFamilies)
{
    const TGeneralCase& c = GetParam();
    TModel model;
    TBoxRecorder boxes;
    TfrmModelGeneral dialog;
    dialog.Init(&model, -1);
    dialog.show();
    Retype(dialog.edtName(), QString::fromLatin1(c.Name));
    Retype(dialog.edtVersion(), QString::fromLatin1(c.Version));
    Retype(dialog.edtTimeUnit(), QString::fromLatin1(c.TimeUnit));
    for (int row = 0; row < c.Families.size(); ++row)
        for (int column = 0; column < 2; ++column)
            if (!c.Families[row][column].isEmpty())
                TypeInCell(dialog.grdFamilies(), row, column, c.Families[row][column]);
    dialog.btnOKClick();
    const QString message = QString::fromLatin1(c.Message);
    if (message.isEmpty()) {
        EXPECT_EQ(boxes.Texts, QStringList());
        EXPECT_EQ(model.MName, QString::fromLatin1(c.Name));
        EXPECT_TRUE(model.UnitList.contains(QString::fromLatin1(c.TimeUnit)));
        EXPECT_FALSE(model.MDate.isEmpty()) << "an empty model date is set";
        EXPECT_TRUE(model.Changed());
        return;
    }
    EXPECT_EQ(boxes.Texts, QStringList{message});
    // The model is written only once every check has passed.
    EXPECT_TRUE(model.MName.isEmpty()) << "nothing is stored before the data are valid";
    if (c.Row >= 0) {
        EXPECT_EQ(dialog.grdFamilies()->currentRow(), c.Row);
        EXPECT_EQ(dialog.grdFamilies()->currentColumn(), c.Column);
    } else {
        EXPECT_EQ(dialog.focusWidget()->objectName(), QString::fromLatin1(c.FocusField));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, GeneralData,
    ::testing::Values(TGeneralCase{" ", "1.0", "d", {}, "Please enter a name", "edtName"},
                      TGeneralCase{"M", "", "d", {}, "Please enter a version", "edtVersion"},
                      TGeneralCase{"M", "1.0", "", {}, "Please enter a time unit", "edtTimeUnit"},
                      TGeneralCase{"M", "1.0", "d", {{"", "3"}}, "No family name specified", "", 0, 0},
                      TGeneralCase{"M", "1.0", "d", {{"fam", ""}}, "No family size specified", "", 0, 1},
                      TGeneralCase{"M", "1.0", "d", {{"f m", "3"}}, "Invalid family name", "", 0, 0},
                      TGeneralCase{"M", "1.0", "d", {{"fam", "3"}, {"fam", "2"}}, "Duplicate familyname", "", 1, 0},
                      TGeneralCase{"M", "1.0", "d", {{"fam", "2.5"}}, "Family size must be a positive whole number", "", 0, 1},
                      TGeneralCase{"M", "1.0", "d", {{"fam", "0"}}, "Family size must be positive", "", 0, 1},
                      TGeneralCase{"M", "1.0", "d", {{"fam", "3"}}, "", ""}));

}  // namespace
