// The component dialog.
#include "ui/DefModComp.h"

#include "access/ModelAccess.h"
#include "access/ModelRights.h"
#include "model/Model.h"
#include "ui/ArrayDimensions.h"
#include "ui/GridEditing.h"
#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDrag>
#include <QDropEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pairs a window title with the help page for one component kind; the two are looked up together
// by kind.
struct TKindDesign {
    const char* Title;
    const char* HelpPage;
};
// Indexed by kind minus tpStateVar, both in SetData for the title and in the Help handler for the
// page, so the seven entries must follow the order of the component kinds starting at tpStateVar.
constexpr TKindDesign kKinds[7] = {
    {"State variable definition", "StateVarDef.html"},     {"Auxiliary variable definition", "AuxVarDef.html"},
    {"Pseudo constant definition", "PseudoConstDef.html"}, {"Constant/Parameter definition", "ConstParDef.html"},
    {"Tabular component definition", "TabularDef.html"},   {"Auxiliary function definition", "AuxFuncDef.html"},
    {"Special state definition", "SpStateDef.html"},
};

// The toggle buttons of the available names: caption, hint, kind.
struct TToggleDesign {
    const char* Caption;
    const char* Hint;
    // KindBit turns this kind into the bit that the toggle flips in FAvailablesMask, and LayOut
    // tests it with KindInSet against the starting mask.
    TComponentTypeExtended Kind;
};
// The position of each entry is also the index of its button in FToggles; BuildAvailables and
// LayOut both loop over all eight in this order.
constexpr TToggleDesign kToggles[8] = {
    {"St", "State variables", tpStateVar},  {"Av", "Auxiliary variables", tpAuxVar},
    {"Ps", "Pseudo constants", tpPseudo},   {"CP", "Constants & Parameters", tpConPar},
    {"T", "Tabulars", tpTabular},           {"Af", "Auxiliary functions", tpAuxFunc},
    {"Sp", "Special states", tpSpecStat},   {"F", "Functions", tpIntFunc},
};

// The item order doubles as the kind number: SetData selects the item by ConParKind,
// ShowParameterGroups uses the index as the page of stkValueGroups, and FillComponent stores the
// index back as ConParKind.
const QStringList kCPKinds{QStringLiteral("Fixed"), QStringLiteral("Estimated"), QStringLiteral("Adjustable"),
                           QStringLiteral("Free")};
// The item index is stored as SpStKind, compared with spAverage, and used to pick a row of the
// shown table in ShowSpecialFields, so that table needs one entry per item here.
const QStringList kSpKinds{QStringLiteral("Hysteresis"), QStringLiteral("Delay"),   QStringLiteral("Freeze"),
                           QStringLiteral("Step condition"), QStringLiteral("Average"), QStringLiteral("Minimum"),
                           QStringLiteral("Maximum")};

// These kinds are edited through grpFormulas and their components are treated as TFormulaComponent
// with a FormulaList; constants/parameters, tabulars and special states are not.
bool IsFormulaKind(TComponentType kind)
{
    return kind == tpStateVar || kind == tpAuxVar || kind == tpPseudo || kind == tpAuxFunc;
}

// Only these four characters count as blanks when InsertName decides whether to add a separating
// space; any other character, including other Unicode spaces, gets a space next to it.
bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// MatchFixedString compares without case, so "step function" selects "Step function"; trimmed text
// that matches no item (an empty text, or "Cubic" in the interpolation box) falls back to the
// first item rather than leaving the box without a selection.
void SelectByText(QComboBox* box, const QString& text)
{
    const int index = box->findText(text.trimmed(), Qt::MatchFixedString);
    box->setCurrentIndex(index < 0 ? 0 : index);
}

// Gives every field an object name so it can be looked up by that name.
QLineEdit* NewField(QWidget* parent, const char* name)
{
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::fromLatin1(name));
    return field;
}

// The label gets the buddy's current parent and a buddy link, so its mnemonic moves focus to the
// field; plain text keeps a caption like "<var>" from being read as markup.
QLabel* BuddyLabel(const QString& caption, QWidget* buddy)
{
    auto* label = new QLabel(caption, buddy->parentWidget());
    label->setTextFormat(Qt::PlainText);  // captions name components and "<var>", never markup
    label->setBuddy(buddy);
    return label;
}

// Builds a fully editable two-column grid that starts with one row; the two handlers below keep an
// empty row at the bottom for new entries.
QTableWidget* NewEditGrid(QWidget* parent, const char* name, const QStringList& headers)
{
    auto* grid = new QTableWidget(1, 2, parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(22);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Clicking the last row appends a spare row, so one empty row is always there.
    QObject::connect(grid, &QTableWidget::currentCellChanged, grid, [grid](int row) {
        // When the current cell moves into the last row and that row has text, one more row is
        // added. Example: three rows with text in row 2; selecting row 2 sets the count to four.
        // Entering an empty last row adds nothing.
        if (row == grid->rowCount() - 1 && !RowIsEmpty(grid, row)) grid->setRowCount(row + 2);
    });
    // Any edit to a cell re-checks the spare row, so typing into the last row makes a new empty
    // row appear under it.
    QObject::connect(grid, &QTableWidget::cellChanged, grid, [grid] { EnsureSpareRow(grid); });
    return grid;
}

// Up, down and delete beside a grid.
QVBoxLayout* GridButtons(QWidget* parent, QTableWidget* grid)
{
    // Button names are built from the grid's name, e.g. "grdFormulasUp", "grdFormulasDown" and
    // "grdFormulasDelete".
    auto* up = new QToolButton(parent);
    up->setArrowType(Qt::UpArrow);
    up->setObjectName(grid->objectName() + QStringLiteral("Up"));
    auto* down = new QToolButton(parent);
    down->setArrowType(Qt::DownArrow);
    down->setObjectName(grid->objectName() + QStringLiteral("Down"));
    auto* remove = new QPushButton(QStringLiteral("Dele&te"), parent);
    remove->setObjectName(grid->objectName() + QStringLiteral("Delete"));
    QObject::connect(up, &QToolButton::clicked, grid, [grid] { MoveCurrentRow(grid, -1); });
    QObject::connect(down, &QToolButton::clicked, grid, [grid] { MoveCurrentRow(grid, 1); });
    // After a row is deleted the spare row is restored, so deleting the last row with text still
    // leaves an empty row to type into.
    QObject::connect(remove, &QPushButton::clicked, grid, [grid] {
        DeleteCurrentRow(grid);
        EnsureSpareRow(grid);
    });
    auto* column = new QVBoxLayout;
    column->addWidget(up);
    column->addWidget(down);
    column->addWidget(remove);
    // The stretch keeps the three buttons packed at the top beside a tall grid.
    column->addStretch();
    return column;
}

}  // namespace

// Gives the starting set of kinds whose names are offered while a component of this kind is
// edited; SetData stores it in FAvailablesMask and LayOut enables and checks only the toggles in
// it. Any kind not listed gets 0.
unsigned TfrmDefModComp::MaskOfKind(TComponentType kind)
{
    switch (kind) {
        case tpStateVar:
        case tpAuxVar: return 510;
        case tpPseudo: return 376;
        case tpConPar: return 56;
        case tpTabular:
        case tpSpecStat: return 190;
        case tpAuxFunc: return 320;
        default: return 0;
    }
}

// The position is first clamped into the text. A space is put before the name unless the character
// before is blank or the name starts the text, and after it unless the next character is blank or
// the name ends the text. The caret is set before the trailing space is added. Example: "a+b",
// position 2, name "x" gives "a+ x b" with caret 4, just after the x.
QString TfrmDefModComp::InsertName(const QString& text, int position, const QString& name, int& caret)
{
    position = qBound(0, position, int(text.size()));
    QString inserted = name;
    if (position > 0 && !IsBlank(text[position - 1])) inserted.prepend(u' ');
    const bool blankAfter = position < text.size() && !IsBlank(text[position]);
    caret = position + int(inserted.size());
    if (blankAfter) inserted.append(u' ');
    return text.left(position) + inserted + text.mid(position);
}

// The Build* calls come first because the layout below and the drop-target list refer to the
// widgets they create; SetData must be called afterwards to choose the kind and fill the fields.
TfrmDefModComp::TfrmDefModComp(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Model component definition"));
    BuildCommon();
    BuildFormulas();
    BuildParameter();
    BuildTabular();
    BuildAuxFunction();
    BuildSpecialState();
    BuildAvailables();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    btnOK = buttons->button(QDialogButtonBox::Ok);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    // OK closes only through the rules; Enter in a field must not close the dialog by itself.
    btnOK->setAutoDefault(false);
    // Cancel is kept from being the default button as well, so Enter never closes the dialog.
    buttons->button(QDialogButtonBox::Cancel)->setAutoDefault(false);
    // OK does not accept directly: btnOKClick checks the rules and calls accept only when they
    // pass or the user accepts the warning.
    connect(btnOK, &QPushButton::clicked, this, &TfrmDefModComp::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* helpButton = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    helpButton->setAutoDefault(false);
    // Opens the help page for FCompType, so SetData must have set the kind before Help can be
    // used.
    connect(helpButton, &QPushButton::clicked, this,
            [this] { ShowHelpPage(this, QString::fromLatin1(kKinds[FCompType - tpStateVar].HelpPage)); });
    // F1 works while focus is anywhere inside the dialog and does the same as clicking Help.
    auto* help = new QAction(this);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(help, &QAction::triggered, helpButton, &QPushButton::click);
    addAction(help);

    // Left column: the shared fields, then domain and default initial value side by side, then
    // every kind panel; LayOut later hides the panels that do not belong to the kind being edited.
    auto* left = new QVBoxLayout;
    auto* common = new QGridLayout;
    common->addWidget(BuddyLabel(QStringLiteral("&Identity"), edtIdentity), 0, 0);
    auto* identityRow = new QHBoxLayout;
    identityRow->addWidget(edtIdentity, 1);
    identityRow->addWidget(lblIndex);
    identityRow->addWidget(btnArray);
    common->addLayout(identityRow, 0, 1);
    common->addWidget(BuddyLabel(QStringLiteral("&Unit"), cbUnit), 1, 0);
    common->addWidget(cbUnit, 1, 1);
    common->addWidget(BuddyLabel(QStringLiteral("&Description"), memDescription), 2, 0, Qt::AlignTop);
    common->addWidget(memDescription, 2, 1);
    common->setColumnStretch(1, 1);
    left->addLayout(common);
    auto* domainAndInit = new QHBoxLayout;
    domainAndInit->addWidget(grpDomain, 1);
    domainAndInit->addWidget(pnlInitDefault, 1);
    left->addLayout(domainAndInit);
    left->addWidget(pnlArguments);
    left->addWidget(pnlParameter);
    left->addWidget(pnlTabular);
    left->addWidget(pnlSpecial);
    left->addWidget(grpFormulas, 1);
    left->addStretch(0);

    auto* right = new QVBoxLayout;
    // The label's buddy moves focus to the grid of available names through its mnemonic.
    auto* availableLabel = new QLabel(QStringLiteral("Com&ponents available for use"), this);
    availableLabel->setBuddy(grdAvailable);
    right->addWidget(availableLabel);
    auto* toggles = new QHBoxLayout;
    toggles->setSpacing(2);
    for (QToolButton* toggle : FToggles) toggles->addWidget(toggle);
    toggles->addStretch();
    right->addLayout(toggles);
    right->addWidget(grdAvailable, 1);

    auto* columns = new QHBoxLayout;
    // The edit fields get three parts of the width and the available names one part.
    columns->addLayout(left, 3);
    columns->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addWidget(buttons);
    resize(980, 620);

    // Every field the user can drop a name on.
    const QList<QWidget*> targets{edtInitDefault, edtIndexVar,         edtFixedValue,       edtExpectation,
                                  edtAdjDefault,  edtFreeDefault,      edtDependsOn,        edtDelay,
                                  edtInitialValue, edtStepValue,       edtOffset,           edtCondition,
                                  edtFormula->viewport(), grdFormulas->viewport(), grdValues->viewport()};
    // Each target accepts drops and sends its drag and drop events through eventFilter. For the
    // text editor and the grids the viewport is the widget that receives these events, so their
    // viewports are used.
    for (QWidget* target : targets) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

// Builds the fields that every kind shares: identity with array button, unit, description, domain
// and default initial value.
void TfrmDefModComp::BuildCommon()
{
    edtIdentity = NewField(this, "edtIdentity");
    lblIndex = new QLabel(this);
    lblIndex->setObjectName(QStringLiteral("lblIndex"));
    btnArray = new QPushButton(QStringLiteral("Arra&y..."), this);
    btnArray->setObjectName(QStringLiteral("btnArray"));
    btnArray->setAutoDefault(false);
    // The array button opens the index editor; the resulting indices are shown next to the
    // identity by UpdateIndexLabel.
    connect(btnArray, &QPushButton::clicked, this, &TfrmDefModComp::EditIndices);
    cbUnit = new QComboBox(this);
    cbUnit->setObjectName(QStringLiteral("cbUnit"));
    cbUnit->setEditable(true);
    // Typed units are not added to the list here; a new unit reaches the model's unit list only
    // through AddUnit when the dialog is accepted.
    cbUnit->setInsertPolicy(QComboBox::NoInsert);
    memDescription = new QPlainTextEdit(this);
    memDescription->setObjectName(QStringLiteral("memDescription"));
    memDescription->setTabChangesFocus(true);
    memDescription->setFixedHeight(52);
    connect(memDescription, &QPlainTextEdit::textChanged, this, [this] {
        // The description keeps at most 255 characters.
        const QString text = memDescription->toPlainText();
        // Cutting the text re-emits textChanged, but the second call sees at most 255 characters
        // and changes nothing, so the handler stops.
        if (text.size() > 255) memDescription->setPlainText(text.left(255));
    });
    // Leaving the identity field trims it and rewrites the formula captions that show the name.
    connect(edtIdentity, &QLineEdit::editingFinished, this, [this] {
        edtIdentity->setText(edtIdentity->text().trimmed());
        UpdateCaptions();
    });

    // Minimum and maximum of components other than constants/parameters; MirrorField copies them
    // to the domain fields on the adjustable and free parameter pages.
    grpDomain = new QGroupBox(QStringLiteral("Domain"), this);
    edtMinimum = NewField(grpDomain, "edtMinimum");
    edtMaximum = NewField(grpDomain, "edtMaximum");
    auto* domain = new QHBoxLayout(grpDomain);
    domain->addWidget(BuddyLabel(QStringLiteral("Mi&nimum"), edtMinimum));
    domain->addWidget(edtMinimum);
    domain->addWidget(BuddyLabel(QStringLiteral("Ma&ximum"), edtMaximum));
    domain->addWidget(edtMaximum);

    // Shown only for state variables (see LayOut).
    pnlInitDefault = new QWidget(this);
    edtInitDefault = NewField(pnlInitDefault, "edtInitDefault");
    auto* init = new QHBoxLayout(pnlInitDefault);
    init->addWidget(BuddyLabel(QStringLiteral("Default initia&l value"), edtInitDefault));
    init->addWidget(edtInitDefault, 1);
}

// The formula box has two views: one formula editor for a plain formula, and a grid of
// condition/formula pairs shown when either conditional box is checked.
void TfrmDefModComp::BuildFormulas()
{
    grpFormulas = new QGroupBox(this);
    chkConditional = new QCheckBox(QStringLiteral("&Conditional"), grpFormulas);
    chkConditional->setObjectName(QStringLiteral("chkConditional"));
    chkIndexConditional = new QCheckBox(QStringLiteral("Conditional on array ind&ex"), grpFormulas);
    chkIndexConditional->setObjectName(QStringLiteral("chkIndexConditional"));
    edtFormula = new QPlainTextEdit(grpFormulas);
    edtFormula->setObjectName(QStringLiteral("edtFormula"));
    edtFormula->setTabChangesFocus(true);
    // Both captions stay empty until UpdateCaptions writes the component name into them.
    lblFormula = BuddyLabel(QString(), edtFormula);
    pnlFormulaGrid = new QWidget(grpFormulas);
    grdFormulas = NewEditGrid(pnlFormulaGrid, "grdFormulas", {QStringLiteral("Conditions"), QStringLiteral("Formula")});
    grdFormulas->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    grdFormulas->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    grdFormulas->horizontalHeader()->setStretchLastSection(true);
    lblFormulas = BuddyLabel(QString(), grdFormulas);
    auto* gridRow = new QHBoxLayout;
    gridRow->addWidget(grdFormulas, 1);
    gridRow->addLayout(GridButtons(pnlFormulaGrid, grdFormulas));
    auto* gridPanel = new QVBoxLayout(pnlFormulaGrid);
    gridPanel->setContentsMargins(0, 0, 0, 0);
    gridPanel->addWidget(lblFormulas);
    gridPanel->addLayout(gridRow, 1);

    auto* checks = new QHBoxLayout;
    checks->addWidget(chkConditional);
    checks->addWidget(chkIndexConditional);
    checks->addStretch();
    auto* layout = new QVBoxLayout(grpFormulas);
    layout->addLayout(checks);
    layout->addWidget(lblFormula);
    layout->addWidget(edtFormula, 1);
    layout->addWidget(pnlFormulaGrid, 1);

    // The two check boxes exclude each other; the single formula and the first grid formula follow
    // the switch.
    auto switched = [this](QCheckBox* other, bool checked) {
        // A cell still being typed in is committed first, so its text is what gets copied.
        CommitGridEdit(grdFormulas);
        // Read from the grid panel before ShowFormulaPanel updates it, so this is the view shown
        // before the click. isHidden is used because it gives the right answer even before the
        // dialog itself is shown.
        const bool wasConditional = !pnlFormulaGrid->isHidden();
        if (checked) {
            // Signals of the other box are blocked so that unchecking it does not run this handler
            // a second time.
            other->blockSignals(true);
            other->setChecked(false);
            other->blockSignals(false);
        }
        const bool conditional = chkConditional->isChecked() || chkIndexConditional->isChecked();
        // Going from plain to conditional moves the editor's formula into the first grid row and
        // gives that row the default condition if it has none. Going back moves the first row's
        // formula into the editor. Switching from one conditional box to the other copies nothing.
        if (conditional && !wasConditional) {
            SetCellText(grdFormulas, 0, 1, edtFormula->toPlainText());
            if (CellText(grdFormulas, 0, 0).trimmed().isEmpty()) SetCellText(grdFormulas, 0, 0, kDefaultCondition);
        } else if (!conditional && wasConditional) {
            edtFormula->setPlainText(CellText(grdFormulas, 0, 1));
        }
        ShowFormulaPanel();
    };
    // Each box passes the other one, which is unchecked when this one becomes checked.
    connect(chkConditional, &QCheckBox::toggled, this, [this, switched](bool checked) { switched(chkIndexConditional, checked); });
    connect(chkIndexConditional, &QCheckBox::toggled, this, [this, switched](bool checked) { switched(chkConditional, checked); });
}

// Builds the constant/parameter panel: the kind box chooses one of four value pages, and an
// optional grid holds conditional values.
void TfrmDefModComp::BuildParameter()
{
    pnlParameter = new QWidget(this);
    cbCPKind = new QComboBox(pnlParameter);
    cbCPKind->setObjectName(QStringLiteral("cbCPKind"));
    cbCPKind->addItems(kCPKinds);
    chkValuesIndexConditional = new QCheckBox(QStringLiteral("Conditional on array ind&ex"), pnlParameter);
    chkValuesIndexConditional->setObjectName(QStringLiteral("chkValuesIndexConditional"));
    // One page per kind; ShowParameterGroups shows the page whose index equals the kind box's
    // index.
    stkValueGroups = new QStackedWidget(pnlParameter);

    auto* fixed = new QGroupBox(QStringLiteral("Fixed Constant"), stkValueGroups);
    edtFixedValue = NewField(fixed, "edtFixedValue");
    auto* fixedForm = new QFormLayout(fixed);
    fixedForm->addRow(BuddyLabel(QStringLiteral("Va&lue (Fixed)"), edtFixedValue), edtFixedValue);

    auto* estimated = new QGroupBox(QStringLiteral("Estimated Constant"), stkValueGroups);
    edtExpectation = NewField(estimated, "edtExpectation");
    cbDistribution = new QComboBox(estimated);
    cbDistribution->setObjectName(QStringLiteral("cbDistribution"));
    // The chosen text is stored as Distribution only when the kind is Estimated.
    cbDistribution->addItems({QStringLiteral("External"), QStringLiteral("To-be-specified")});
    auto* estimatedForm = new QFormLayout(estimated);
    estimatedForm->addRow(BuddyLabel(QStringLiteral("Expectation va&lue"), edtExpectation), edtExpectation);
    estimatedForm->addRow(BuddyLabel(QStringLiteral("Distri&bution"), cbDistribution), cbDistribution);

    auto* adjustable = new QGroupBox(QStringLiteral("Adjustable Parameter"), stkValueGroups);
    edtAdjDefault = NewField(adjustable, "edtAdjDefault");
    edtAccMin = NewField(adjustable, "edtAccMin");
    edtAccMax = NewField(adjustable, "edtAccMax");
    edtAdjMin = NewField(adjustable, "edtAdjMin");
    edtAdjMax = NewField(adjustable, "edtAdjMax");
    auto* adjustableGrid = new QGridLayout(adjustable);
    adjustableGrid->addWidget(BuddyLabel(QStringLiteral("Default va&lue"), edtAdjDefault), 0, 0);
    adjustableGrid->addWidget(edtAdjDefault, 0, 1, 1, 2);
    adjustableGrid->addWidget(new QLabel(QStringLiteral("Accepted"), adjustable), 1, 0);
    adjustableGrid->addWidget(BuddyLabel(QStringLiteral("&Minimum"), edtAccMin), 1, 1);
    adjustableGrid->addWidget(edtAccMin, 1, 2);
    adjustableGrid->addWidget(BuddyLabel(QStringLiteral("M&aximum"), edtAccMax), 1, 3);
    adjustableGrid->addWidget(edtAccMax, 1, 4);
    adjustableGrid->addWidget(new QLabel(QStringLiteral("Domain"), adjustable), 2, 0);
    adjustableGrid->addWidget(BuddyLabel(QStringLiteral("Mi&nimum"), edtAdjMin), 2, 1);
    adjustableGrid->addWidget(edtAdjMin, 2, 2);
    adjustableGrid->addWidget(BuddyLabel(QStringLiteral("Ma&ximum"), edtAdjMax), 2, 3);
    adjustableGrid->addWidget(edtAdjMax, 2, 4);

    auto* free = new QGroupBox(QStringLiteral("Free Parameter"), stkValueGroups);
    edtFreeDefault = NewField(free, "edtFreeDefault");
    edtFreeMin = NewField(free, "edtFreeMin");
    edtFreeMax = NewField(free, "edtFreeMax");
    chkOnlyInteger = new QCheckBox(QStringLiteral("&Only integer values"), free);
    chkOnlyInteger->setObjectName(QStringLiteral("chkOnlyInteger"));
    auto* freeGrid = new QGridLayout(free);
    freeGrid->addWidget(BuddyLabel(QStringLiteral("Default va&lue"), edtFreeDefault), 0, 0);
    freeGrid->addWidget(edtFreeDefault, 0, 1, 1, 2);
    freeGrid->addWidget(chkOnlyInteger, 0, 3, 1, 2);
    freeGrid->addWidget(new QLabel(QStringLiteral("Domain"), free), 1, 0);
    freeGrid->addWidget(BuddyLabel(QStringLiteral("Mi&nimum"), edtFreeMin), 1, 1);
    freeGrid->addWidget(edtFreeMin, 1, 2);
    freeGrid->addWidget(BuddyLabel(QStringLiteral("Ma&ximum"), edtFreeMax), 1, 3);
    freeGrid->addWidget(edtFreeMax, 1, 4);

    // The order of addWidget sets the page indices, so it must match kCPKinds and the cp constants
    // used in ApplyRights and ValueFieldOfKind.
    for (QWidget* group : {static_cast<QWidget*>(fixed), static_cast<QWidget*>(estimated),
                           static_cast<QWidget*>(adjustable), static_cast<QWidget*>(free)})
        stkValueGroups->addWidget(group);

    // The grid of conditional values is shown only while "Conditional on array index" is checked
    // on this panel.
    grpValues = new QGroupBox(QStringLiteral("Conditional values"), pnlParameter);
    grdValues = NewEditGrid(grpValues, "grdValues", {QStringLiteral("Condition"), QStringLiteral("Value")});
    grdValues->horizontalHeader()->setStretchLastSection(true);
    grdValues->setColumnWidth(0, 260);
    auto* valuesRow = new QHBoxLayout;
    valuesRow->addWidget(grdValues, 1);
    valuesRow->addLayout(GridButtons(grpValues, grdValues));
    auto* valuesLayout = new QVBoxLayout(grpValues);
    valuesLayout->addWidget(BuddyLabel(QStringLiteral("&Values:"), grdValues));
    valuesLayout->addLayout(valuesRow);

    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(BuddyLabel(QStringLiteral("&Kind"), cbCPKind));
    kindRow->addWidget(cbCPKind);
    kindRow->addSpacing(16);
    kindRow->addWidget(chkValuesIndexConditional);
    kindRow->addStretch();
    auto* layout = new QVBoxLayout(pnlParameter);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(kindRow);
    layout->addWidget(stkValueGroups);
    layout->addWidget(grpValues, 1);

    // Changing the kind or the index condition refreshes the visible page and the values grid.
    connect(cbCPKind, &QComboBox::currentIndexChanged, this, [this] { ShowParameterGroups(); });
    connect(chkValuesIndexConditional, &QCheckBox::toggled, this, [this] { ShowParameterGroups(); });
    // Leaving any field of a group copies its trimmed text to every field of that group, so
    // switching the kind keeps what was typed. Example: " 5 " entered in edtAdjMin and left sets
    // edtMinimum, edtAdjMin and edtFreeMin to "5".
    const QList<QLineEdit*> minimums{edtMinimum, edtAdjMin, edtFreeMin};
    const QList<QLineEdit*> maximums{edtMaximum, edtAdjMax, edtFreeMax};
    const QList<QLineEdit*> values{edtFixedValue, edtExpectation, edtAdjDefault, edtFreeDefault};
    for (const QList<QLineEdit*>& group : {minimums, maximums, values})
        for (QLineEdit* field : group)
            connect(field, &QLineEdit::editingFinished, this, [=, this] { MirrorField(field, group); });
}

// Builds the tabular panel: the index variable, the interpolation and the default data file with
// its column and delimiter settings.
void TfrmDefModComp::BuildTabular()
{
    pnlTabular = new QWidget(this);
    edtIndexVar = NewField(pnlTabular, "edtIndexVar");
    cbInterpolation = new QComboBox(pnlTabular);
    cbInterpolation->setObjectName(QStringLiteral("cbInterpolation"));
    cbInterpolation->addItems({QStringLiteral("Linear"), QStringLiteral("Step function"), QStringLiteral("Quadratic")});
    auto* source = new QGroupBox(QStringLiteral("Default source"), pnlTabular);
    edtFilename = NewField(source, "edtFilename");
    auto* browse = new QPushButton(QStringLiteral("&Browse..."), source);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &TfrmDefModComp::BrowseFile);
    spnColumn = new QSpinBox(source);
    spnColumn->setObjectName(QStringLiteral("spnColumn"));
    // Column numbers start at 2, in line with the note that the first column holds the index;
    // SetData also raises a stored column below 2 to 2.
    spnColumn->setRange(2, 65535);
    spnColumn->setValue(2);
    // The note is visible only while the component has array indices (LayOut and
    // UpdateIndexLabel).
    lblColumnNote = new QLabel(QStringLiteral("(first index, then next columns)"), source);
    cbDelimiters = new QComboBox(source);
    cbDelimiters->setObjectName(QStringLiteral("cbDelimiters"));
    cbDelimiters->addItems({QStringLiteral("Comma"), QStringLiteral("Space"), QStringLiteral("Tab"),
                            QStringLiteral("Colon"), QStringLiteral("Semicolon")});
    chkTreatAsOne = new QCheckBox(QStringLiteral("Treat multiple as &one"), source);
    chkTreatAsOne->setObjectName(QStringLiteral("chkTreatAsOne"));

    auto* sourceGrid = new QGridLayout(source);
    sourceGrid->addWidget(BuddyLabel(QStringLiteral("&Filename"), edtFilename), 0, 0);
    sourceGrid->addWidget(edtFilename, 0, 1, 1, 2);
    sourceGrid->addWidget(browse, 0, 3);
    sourceGrid->addWidget(BuddyLabel(QStringLiteral("&Colomn number in file"), spnColumn), 1, 0);
    sourceGrid->addWidget(spnColumn, 1, 1);
    sourceGrid->addWidget(lblColumnNote, 1, 2, 1, 2);
    sourceGrid->addWidget(BuddyLabel(QStringLiteral("De&limiters"), cbDelimiters), 2, 0);
    sourceGrid->addWidget(cbDelimiters, 2, 1);
    sourceGrid->addWidget(chkTreatAsOne, 2, 2, 1, 2);
    sourceGrid->setColumnStretch(2, 1);

    auto* top = new QFormLayout;
    top->addRow(BuddyLabel(QStringLiteral("Ind&ex variable"), edtIndexVar), edtIndexVar);
    top->addRow(BuddyLabel(QStringLiteral("In&terpolation"), cbInterpolation), cbInterpolation);
    auto* layout = new QVBoxLayout(pnlTabular);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top);
    layout->addWidget(source);
}

// Builds the argument row of auxiliary functions. FUsedArguments remembers names beyond the
// current count, so lowering and then raising the count brings the old names back.
void TfrmDefModComp::BuildAuxFunction()
{
    pnlArguments = new QWidget(this);
    spnArgCount = new QSpinBox(pnlArguments);
    spnArgCount->setObjectName(QStringLiteral("spnArgCount"));
    // Between 0 and 31 arguments; the dialog starts with one argument named "arg1".
    spnArgCount->setRange(0, 31);
    spnArgCount->setValue(1);
    edtArguments = NewField(pnlArguments, "edtArguments");
    edtArguments->setText(QStringLiteral("arg1"));
    FUsedArguments = {QStringLiteral("arg1")};
    auto* row = new QHBoxLayout(pnlArguments);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BuddyLabel(QStringLiteral("&Arguments"), spnArgCount));
    row->addWidget(spnArgCount);
    row->addWidget(edtArguments, 1);
    // Count changes rewrite the names in the text, and leaving the text changes the count to match
    // it.
    connect(spnArgCount, &QSpinBox::valueChanged, this, &TfrmDefModComp::ArgumentCountChanged);
    connect(edtArguments, &QLineEdit::editingFinished, this, &TfrmDefModComp::ArgumentTextLeft);
}

// Builds the special state panel: the kind box picks which of six labelled field rows are shown.
void TfrmDefModComp::BuildSpecialState()
{
    pnlSpecial = new QWidget(this);
    cbSpKind = new QComboBox(pnlSpecial);
    cbSpKind->setObjectName(QStringLiteral("cbSpKind"));
    cbSpKind->addItems(kSpKinds);
    grpSpecial = new QGroupBox(pnlSpecial);
    auto* form = new QGridLayout(grpSpecial);
    // Each field sits in its own row widget together with its label, so a whole row can be hidden
    // or moved. The rows are appended to FSpecialRows in creation order, and ShowSpecialFields
    // refers to them by that index.
    auto addRow = [&](const char* caption, const char* name) {
        QLineEdit* field = NewField(grpSpecial, name);
        auto* row = new QWidget(grpSpecial);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        QLabel* label = BuddyLabel(QString::fromLatin1(caption), field);
        label->setMinimumWidth(90);
        rowLayout->addWidget(label);
        field->setParent(row);
        rowLayout->addWidget(field, 1);
        // Rows start in creation order; ShowSpecialFields later removes them all and adds back
        // only those the kind needs.
        form->addWidget(row, int(FSpecialRows.size()), 0);
        FSpecialRows.append(row);
        return field;
    };
    // The creation order gives indices 0 depends-on, 1 delay, 2 initial value, 3 condition, 4 step
    // value, 5 offset.
    edtDependsOn = addRow("D&epends on", "edtDependsOn");
    edtDelay = addRow("Del&ay", "edtDelay");
    edtInitialValue = addRow("Initia&l value", "edtInitialValue");
    edtCondition = addRow("&Condition", "edtCondition");
    edtStepValue = addRow("&Step value", "edtStepValue");
    edtOffset = addRow("&Offset", "edtOffset");
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(BuddyLabel(QStringLiteral("&Kind"), cbSpKind));
    kindRow->addWidget(cbSpKind);
    kindRow->addStretch();
    auto* layout = new QVBoxLayout(pnlSpecial);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(kindRow);
    layout->addWidget(grpSpecial);
    // activated fires only on the user's choice, so loading a stored Average state in SetData
    // gives no warning; choosing Average in the box does.
    connect(cbSpKind, &QComboBox::activated, this, [this](int index) {
        if (index == spAverage) ShowWarningBox(this, AverageDeprecatedWarning());
    });
    // Any change of kind, including one made by SetData, rebuilds the visible rows.
    connect(cbSpKind, &QComboBox::currentIndexChanged, this, [this] { ShowSpecialFields(); });
}

// Creates the eight kind toggles and the read-only grid of available names that can be dragged
// into the fields.
void TfrmDefModComp::BuildAvailables()
{
    for (int i = 0; i < 8; ++i) {
        auto* toggle = new QToolButton(this);
        toggle->setText(QString::fromLatin1(kToggles[i].Caption));
        toggle->setToolTip(QString::fromLatin1(kToggles[i].Hint));
        toggle->setCheckable(true);
        toggle->setFixedWidth(30);
        // Object names are "btn" plus the caption, e.g. "btnSt" or "btnCP".
        toggle->setObjectName(QStringLiteral("btn") + toggle->text());
        const unsigned bit = KindBit(kToggles[i].Kind);
        connect(toggle, &QToolButton::clicked, this, [this, bit] {
            // Each click flips this kind's bit in the mask and reloads the names, so a second
            // click brings the kind back.
            FAvailablesMask ^= bit;
            FillAvailables();
        });
        FToggles[i] = toggle;
    }
    // Two read-only columns: the kind's abbreviation and the name.
    grdAvailable = new QTableWidget(0, 2, this);
    grdAvailable->setObjectName(QStringLiteral("grdAvailable"));
    grdAvailable->horizontalHeader()->setVisible(false);
    grdAvailable->verticalHeader()->setVisible(false);
    grdAvailable->verticalHeader()->setDefaultSectionSize(18);
    grdAvailable->setShowGrid(false);
    // Click focus only, so tabbing through the dialog skips the list.
    grdAvailable->setFocusPolicy(Qt::ClickFocus);
    grdAvailable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAvailable->setSelectionMode(QAbstractItemView::SingleSelection);
    grdAvailable->setColumnWidth(0, 28);
    grdAvailable->horizontalHeader()->setStretchLastSection(true);
    grdAvailable->setMinimumWidth(200);
    connect(grdAvailable, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // Only names can be picked; the kind column clears the choice.
        FSelectedString = column == 1 ? CellText(grdAvailable, row, 1) : QString();
    });
    // Mouse events on the grid pass through eventFilter, which starts a drag of the picked name.
    grdAvailable->viewport()->installEventFilter(this);
}

// Loads a component (or nothing, for a new one) into the dialog as the given kind, which may
// differ from the component's own kind; the model must be non-null because it is used directly.
// With copy set, the identity gets a proposed new name and FOldIdentity stays empty.
void TfrmDefModComp::SetData(const TModelComponent* comp, TModel* model, bool copy, const TModelRights* rights,
                             TComponentType kind)
{
    Q_ASSERT(IsComponentType(kind) && "the dialog edits the seven component kinds");
    FModel = model;
    FCompType = kind;
    FModelUsesArrays = model->UsesArrays();
    setWindowTitle(QString::fromLatin1(kKinds[kind - tpStateVar].Title));
    // The old identity is kept only when an existing component is edited; btnOKClick passes it to
    // ValidateComponent.
    FOldIdentity = comp && !copy ? comp->Name : QString();
    cbUnit->clear();
    cbUnit->addItems(model->UnitList);
    cbUnit->setCurrentText(QString());
    // The formula grid is reset to one row holding the default condition before anything is
    // loaded.
    grdFormulas->setRowCount(1);
    SetCellText(grdFormulas, 0, 0, kDefaultCondition);

    if (comp) {
        edtIdentity->setText(comp->Name);
        cbUnit->setCurrentText(comp->UnitStr);
        memDescription->setPlainText(comp->Description);
        // Minimum and maximum go into all three copies of each field, so every parameter page
        // starts with the same domain.
        for (QLineEdit* field : {edtMinimum, edtAdjMin, edtFreeMin}) field->setText(comp->Minimum.trimmed());
        for (QLineEdit* field : {edtMaximum, edtAdjMax, edtFreeMax}) field->setText(comp->Maximum.trimmed());
        if (rights) ApplyRights(*comp, *rights);
        // Array indices are taken over only when neither the target kind nor the source kind is an
        // auxiliary function.
        if (kind != tpAuxFunc && comp->Kind() != tpAuxFunc && comp->ArraySpec)
            for (int i = 0; i < comp->ArraySpec->Count(); ++i) {
                const TIndexVariable* index = comp->ArraySpec->Object(i);
                FArrayIndices.append({index->Identity, QString::number(index->LowerOffset), index->FamilyName,
                                      QString::number(index->UpperOffset)});
            }
        const TModelFormulas* formulas = nullptr;
        // The switch follows the source kind, so when converting a component only the data its own
        // kind has is loaded.
        switch (comp->Kind()) {
            case tpStateVar: edtInitDefault->setText(static_cast<const TStateVariable*>(comp)->InitDefault); break;
            case tpConPar: {
                const auto* parameter = static_cast<const TParameter*>(comp);
                edtFormula->setPlainText(parameter->DefaultValue);
                for (QLineEdit* field : {edtFixedValue, edtExpectation, edtAdjDefault, edtFreeDefault})
                    field->setText(parameter->DefaultValue.trimmed());
                SelectByText(cbDistribution, parameter->Distribution);
                edtAccMin->setText(parameter->MinAccepted.trimmed());
                edtAccMax->setText(parameter->MaxAccepted.trimmed());
                chkOnlyInteger->setChecked(parameter->OnlyIntegerValues);
                // A stored kind outside Fixed..Free shows as Fixed.
                cbCPKind->setCurrentIndex(parameter->ConParKind >= cpFixed && parameter->ConParKind <= cpFree
                                              ? parameter->ConParKind
                                              : cpFixed);
                // ValuesList may be null; a constant/parameter without conditional values then
                // loads no formulas here.
                formulas = parameter->ValuesList.get();
                break;
            }
            case tpTabular: {
                const auto* tabular = static_cast<const TTabular*>(comp);
                edtFilename->setText(tabular->DefaultFile);
                edtIndexVar->setText(tabular->IndexVar.trimmed());
                // A stored column below 2 is raised to 2 to fit the spin box range.
                spnColumn->setValue(qMax(2, tabular->ColumnNumber));
                SelectByText(cbInterpolation, tabular->Interpolation);
                SelectByText(cbDelimiters, tabular->Delimiters);
                chkTreatAsOne->setChecked(tabular->TreatMultipleAsOne);
                break;
            }
            case tpAuxFunc: {
                const auto* function = static_cast<const TAuxFunction*>(comp);
                // Signals are blocked so ArgumentCountChanged does not overwrite the argument text
                // before it is loaded.
                spnArgCount->blockSignals(true);
                spnArgCount->setValue(function->NrArguments);
                spnArgCount->blockSignals(false);
                edtArguments->setText(function->Arguments().trimmed());
                // FUsedArguments is rebuilt from the loaded text, e.g. "x, y" gives {"x", "y"}.
                FUsedArguments.clear();
                for (const QString& piece : edtArguments->text().split(u','))
                    FUsedArguments.append(piece.trimmed());
                break;
            }
            case tpSpecStat: {
                const auto* state = static_cast<const TSpecialState*>(comp);
                // A stored kind outside the list shows as the first kind (Hysteresis).
                cbSpKind->setCurrentIndex(state->SpStKind >= spHysteresis && state->SpStKind <= spMaximum ? state->SpStKind
                                                                                                          : 0);
                edtDependsOn->setText(state->DependsOn.trimmed());
                edtDelay->setText(state->Delay.trimmed());
                edtInitialValue->setText(state->InitialValue.trimmed());
                edtStepValue->setText(state->StepValue.trimmed());
                edtOffset->setText(state->Offset.trimmed());
                // Unlike the other fields, the condition is taken untrimmed, and FillComponent
                // stores it untrimmed as well.
                edtCondition->setText(state->Condition);
                break;
            }
            default: break;
        }
        // Formula kinds take their FormulaList; a constant/parameter is not a formula kind, so its
        // ValuesList from above is used.
        if (IsFormulaKind(comp->Kind())) formulas = &static_cast<const TFormulaComponent*>(comp)->FormulaList;
        if (formulas) {
            // Signals are blocked so the check-box handler does not copy between the editor and
            // the grid while loading.
            chkConditional->blockSignals(true);
            chkIndexConditional->blockSignals(true);
            chkConditional->setChecked(formulas->Conditional());
            // Auxiliary functions are never index-conditional; the parameter's values box follows
            // the formula setting.
            chkIndexConditional->setChecked(formulas->IndexConditional() && kind != tpAuxFunc);
            chkValuesIndexConditional->setChecked(chkIndexConditional->isChecked());
            chkConditional->blockSignals(false);
            chkIndexConditional->blockSignals(false);
            // Converting a formula component into a constant/parameter makes its first formula the
            // value on every kind page.
            if (kind == tpConPar && comp->Kind() != tpConPar)
                for (QLineEdit* field : {edtFixedValue, edtExpectation, edtAdjDefault, edtFreeDefault})
                    field->setText(formulas->GetFormula(1).trimmed());
            if (comp->Kind() != tpConPar) edtFormula->setPlainText(formulas->GetFormula(1));
            // Both grids get the same pairs plus one spare row, with signals blocked so the
            // spare-row handlers do not fire. Example: two pairs give three rows, the last one
            // empty.
            const int pairs = formulas->NrOfFormulas();
            for (QTableWidget* grid : {grdFormulas, grdValues}) {
                grid->blockSignals(true);
                grid->setRowCount(pairs + 1);
                for (int i = 1; i <= pairs; ++i) {
                    SetCellText(grid, i - 1, 0, formulas->GetCondition(i));
                    SetCellText(grid, i - 1, 1, formulas->GetFormula(i));
                }
                grid->blockSignals(false);
            }
            // Each pair with the default condition overwrites the value fields, so the last such
            // pair wins.
            for (int i = 1; i <= pairs; ++i)
                if (IsDefaultCondition(formulas->GetCondition(i)))
                    for (QLineEdit* field : {edtFixedValue, edtExpectation, edtAdjDefault, edtFreeDefault})
                        field->setText(formulas->GetFormula(i));
        }
        // Converting a constant/parameter into another kind adds its default value as one more
        // default-condition row to the formula grid. The former spare row is filled and a new
        // spare row is added below it.
        if (comp->Kind() == tpConPar && kind != tpConPar) {
            const auto* parameter = static_cast<const TParameter*>(comp);
            const int row = grdFormulas->rowCount() - 1;
            grdFormulas->setRowCount(row + 2);
            SetCellText(grdFormulas, row, 0, kDefaultCondition);
            SetCellText(grdFormulas, row, 1, parameter->DefaultValue);
        }
        // A copy keeps every loaded value but gets a new identity from CopyName.
        if (copy) edtIdentity->setText(CopyName(*model, comp->Name));
    }
    // The mask comes from the target kind, so converting changes which names are offered.
    FAvailablesMask = MaskOfKind(kind);
    // Layout runs after loading, so the visible panels match the check boxes and kinds just set.
    LayOut();
    UpdateIndexLabel();
    FillAvailables();
    edtIdentity->setFocus();
}

// Checks each right for the component's name in the privilege group of the kind being edited, and
// enables the fields that right covers.
void TfrmDefModComp::ApplyRights(const TModelComponent& comp, const TModelRights& rights)
{
    const int group = PrivilegeGroupOfKind(FCompType);
    auto granted = [&](int right) { return rights.IsAvailable(comp.Name, group, right); };
    edtIdentity->setEnabled(granted(RightDeleteCopyRename));
    for (QWidget* field : {static_cast<QWidget*>(cbUnit), static_cast<QWidget*>(memDescription)})
        field->setEnabled(granted(RightEditText));
    const bool values = granted(RightEditValues);
    // The values right covers the domain, the default initial value and the adjustable and free
    // pages; the fixed and estimated pages fall under the formulas right below.
    for (QWidget* field : {static_cast<QWidget*>(grpDomain), static_cast<QWidget*>(pnlInitDefault),
                           stkValueGroups->widget(cpAdjustable), stkValueGroups->widget(cpFree)})
        field->setEnabled(values);
    const bool formulas = granted(RightEditFormulas);
    for (QWidget* field : {static_cast<QWidget*>(cbCPKind), static_cast<QWidget*>(pnlTabular),
                           static_cast<QWidget*>(pnlArguments), static_cast<QWidget*>(pnlSpecial),
                           static_cast<QWidget*>(grpFormulas), stkValueGroups->widget(cpFixed),
                           stkValueGroups->widget(cpEstimated), static_cast<QWidget*>(grpValues),
                           static_cast<QWidget*>(chkOnlyInteger)})
        field->setEnabled(formulas);
    // OK stays enabled while any one of the four rights is granted.
    btnOK->setEnabled(granted(RightEditText) || values || formulas || granted(RightDeleteCopyRename));
}

// Shows only what the current kind uses. Auxiliary functions show the index controls only when
// they already have indices; the other kinds show them whenever the model uses arrays.
void TfrmDefModComp::LayOut()
{
    const bool indices = FCompType == tpAuxFunc ? !FArrayIndices.isEmpty() : FModelUsesArrays;
    for (QWidget* widget : {static_cast<QWidget*>(lblIndex), static_cast<QWidget*>(btnArray),
                            static_cast<QWidget*>(chkIndexConditional), static_cast<QWidget*>(chkValuesIndexConditional)})
        widget->setVisible(indices);
    grpDomain->setVisible(FCompType != tpConPar);
    pnlInitDefault->setVisible(FCompType == tpStateVar);
    pnlParameter->setVisible(FCompType == tpConPar);
    pnlTabular->setVisible(FCompType == tpTabular);
    pnlArguments->setVisible(FCompType == tpAuxFunc);
    pnlSpecial->setVisible(FCompType == tpSpecStat);
    grpFormulas->setVisible(IsFormulaKind(FCompType));
    lblColumnNote->setVisible(!FArrayIndices.isEmpty());
    // Each toggle is enabled and checked exactly when its kind is in the starting mask. A disabled
    // toggle cannot be clicked, so the user can only remove and restore kinds of that starting
    // set.
    for (int i = 0; i < 8; ++i) {
        const bool enabled = KindInSet(FAvailablesMask, kToggles[i].Kind);
        FToggles[i]->setEnabled(enabled);
        FToggles[i]->setChecked(enabled);
    }
    // Refreshes the parts that depend on check boxes and kind boxes, which may have been set while
    // signals were blocked.
    ShowFormulaPanel();
    ShowParameterGroups();
    ShowSpecialFields();
    UpdateCaptions();
}

void TfrmDefModComp::ShowFormulaPanel()
{
    const bool conditional = chkConditional->isChecked() || chkIndexConditional->isChecked();
    // Conditional shows the grid and hides the single editor and its label; otherwise the reverse.
    pnlFormulaGrid->setVisible(conditional);
    lblFormula->setVisible(!conditional);
    edtFormula->setVisible(!conditional);
}

void TfrmDefModComp::ShowParameterGroups()
{
    // An empty selection (-1) shows the first page.
    stkValueGroups->setCurrentIndex(qMax(0, cbCPKind->currentIndex()));
    grpValues->setVisible(chkValuesIndexConditional->isChecked());
}

void TfrmDefModComp::ShowSpecialFields()
{
    // With no selection the first kind's rows are shown.
    const int kind = qMax(0, cbSpKind->currentIndex());
    grpSpecial->setTitle(cbSpKind->currentText());
    // Rows: depends-on, delay, initial value, condition, step value, offset.
    static const QList<QList<int>> shown{{0, 2, 5}, {0, 1, 2}, {0, 3}, {2, 4, 3}, {0}, {0}, {0}};
    auto* layout = static_cast<QGridLayout*>(grpSpecial->layout());
    // Every row is taken out first so the chosen rows can be placed at positions 0, 1, 2 without
    // gaps.
    for (QWidget* row : FSpecialRows) {
        layout->removeWidget(row);
        row->hide();
    }
    int position = 0;
    // Example: Step condition (index 3) shows initial value, step value and condition at positions
    // 0, 1 and 2.
    for (int row : shown[kind]) {
        layout->addWidget(FSpecialRows[row], position++, 0);
        FSpecialRows[row]->show();
    }
}

// An empty identity shows as "<var>" in the captions.
QString TfrmDefModComp::NameForCaptions() const
{
    const QString name = edtIdentity->text().trimmed();
    return name.isEmpty() ? QStringLiteral("<var>") : name;
}

// State variables show the rate form: for name "N" the label reads "&Formula (dN/dt=):"; other
// kinds read "&Formula (N=):".
void TfrmDefModComp::UpdateCaptions()
{
    const QString name = NameForCaptions();
    grpFormulas->setTitle(QStringLiteral("Formula(s) for ") + name);
    const bool rate = FCompType == tpStateVar;
    lblFormula->setText(QStringLiteral("&Formula (") + (rate ? u'd' + name + QStringLiteral("/dt") : name) +
                        QStringLiteral("=):"));
    lblFormulas->setText(QStringLiteral("&Formulas (") + (rate ? u'd' + name + QStringLiteral("/dt") : name) +
                         QStringLiteral("=):"));
}

// Indices i and j give "[i,j]"; with no indices the label is empty and the column note is hidden.
void TfrmDefModComp::UpdateIndexLabel()
{
    QStringList names;
    for (const TIndexRow& row : FArrayIndices) names << row.Index;
    lblIndex->setText(names.isEmpty() ? QString() : u'[' + names.join(u',') + u']');
    lblColumnNote->setVisible(!FArrayIndices.isEmpty());
}

// Reloads the names of the kinds in FAvailablesMask. Without a model the list is empty. The picked
// name is cleared because the rows have changed.
void TfrmDefModComp::FillAvailables()
{
    const QList<TNameRow> rows = FModel ? FModel->AvailableNames(FAvailablesMask) : QList<TNameRow>{};
    grdAvailable->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        SetCellText(grdAvailable, row, 0, rows[row].Abbreviation);
        SetCellText(grdAvailable, row, 1, rows[row].Name);
    }
    FSelectedString.clear();
}

// Copies the trimmed text to every field of the group, including the source itself.
void TfrmDefModComp::MirrorField(QLineEdit* source, const QList<QLineEdit*>& group)
{
    const QString text = source->text().trimmed();
    for (QLineEdit* field : group) field->setText(text);
}

// Missing names are added as "argN" by position, and empty names are filled in the same way. Names
// beyond the count are kept but not shown. Example: {"x","y","z"} with count 2 shows "x, y", and
// back at 3 shows "x, y, z"; {"x"} raised to 3 shows "x, arg2, arg3".
void TfrmDefModComp::ArgumentCountChanged(int count)
{
    while (FUsedArguments.size() < count) FUsedArguments.append(QStringLiteral("arg") + QString::number(FUsedArguments.size() + 1));
    for (int i = 0; i < count; ++i)
        if (FUsedArguments[i].isEmpty()) FUsedArguments[i] = QStringLiteral("arg") + QString::number(i + 1);
    edtArguments->setText(FUsedArguments.mid(0, count).join(QStringLiteral(", ")));
}

// Empty pieces are skipped and do not count. Example: "a,,b" sets the first two names to a and b
// and the count to 2. The text itself is only trimmed, and the count is set with signals blocked
// so the text is not rewritten.
void TfrmDefModComp::ArgumentTextLeft()
{
    const QString text = edtArguments->text().trimmed();
    edtArguments->setText(text);
    int pieces = 0;
    for (const QString& piece : text.split(u',')) {
        const QString name = piece.trimmed();
        if (name.isEmpty()) continue;
        if (pieces < FUsedArguments.size()) FUsedArguments[pieces] = name;
        else FUsedArguments.append(name);
        ++pieces;
    }
    if (pieces != spnArgCount->value()) {
        spnArgCount->blockSignals(true);
        spnArgCount->setValue(pieces);
        spnArgCount->blockSignals(false);
    }
}

// Needs the model from SetData. The index label is refreshed even when the index dialog is
// cancelled.
void TfrmDefModComp::EditIndices()
{
    TfrmDimSpec dialog(this);
    dialog.Init(FArrayIndices, *FModel);
    if (dialog.exec() == QDialog::Accepted) FArrayIndices = dialog.Indices();
    UpdateIndexLabel();
}

// Starts in the user folder and stores the chosen file relative to it through RootContainer. The
// process's current folder is set back to the user folder afterwards.
void TfrmDefModComp::BrowseFile()
{
    const QString userDir = RootContainer().UserDir();
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Select a file"), userDir,
        QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"));
    if (!file.isEmpty()) edtFilename->setText(RootContainer().RelativePath(ExpandFileName(file)));
    QDir::setCurrent(userDir);
}

// The value field of the kind page now shown; an empty selection or Fixed gives the fixed value
// field.
QLineEdit* TfrmDefModComp::ValueFieldOfKind() const
{
    switch (cbCPKind->currentIndex()) {
        case cpEstimated: return edtExpectation;
        case cpAdjustable: return edtAdjDefault;
        case cpFree: return edtFreeDefault;
        default: return edtFixedValue;
    }
}

// Fills a component for saving, so empty grid rows are dropped.
void TfrmDefModComp::GetData(TModelComponent& comp) const
{
    FillComponent(comp, false);
}

// The component must be of the kind being edited. With forRules every grid row keeps its place, so
// problem rows match the grid.
void TfrmDefModComp::FillComponent(TModelComponent& comp, bool forRules) const
{
    Q_ASSERT(comp.Kind() == FCompType && "GetData fills a component of the kind being edited");
    comp.Name = edtIdentity->text().trimmed();
    comp.UnitStr = cbUnit->currentText().trimmed();
    comp.Description = memDescription->toPlainText();
    comp.Minimum = edtMinimum->text().trimmed();
    comp.Maximum = edtMaximum->text().trimmed();
    // The array spec is rebuilt from the index rows; the offsets go through ToIntegerDef with 0 as
    // its default.
    comp.ArraySpec.reset();
    for (const TIndexRow& row : FArrayIndices)
        comp.AddIndex(row.Index, row.Family, ToIntegerDef(row.Lower, 0), ToIntegerDef(row.Upper, 0));

    // The rows of a grid as pairs; empty rows are dropped unless the rules need the grid's numbering.
    auto fillPairs = [forRules](const QTableWidget* grid, TModelFormulas& list) {
        list.setNrOfFormulas(0);
        int pair = 0;
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QString condition = CellText(grid, row, 0);
            const QString formula = CellText(grid, row, 1);
            // Example: rows "c1|f1", an empty row and "c3|f3" give pairs 1 to 3 for the rules (so
            // pair n is grid row n-1) but only two pairs for saving, where c3 becomes pair 2. For
            // the rules the empty spare row is counted too.
            if (!forRules && condition.trimmed().isEmpty() && formula.trimmed().isEmpty()) continue;
            ++pair;
            list.SetCondition(pair, condition);
            list.SetFormula(pair, formula);
        }
    };

    switch (FCompType) {
        case tpStateVar: static_cast<TStateVariable&>(comp).InitDefault = edtInitDefault->text().trimmed(); break;
        case tpConPar: {
            auto& parameter = static_cast<TParameter&>(comp);
            // Stores the selected item's index as the kind, with -1 read as Fixed.
            const int kind = qMax(0, cbCPKind->currentIndex());
            parameter.ConParKind = kind;
            // The value comes only from the page of the chosen kind; the other pages are mirrored
            // copies.
            parameter.DefaultValue = ValueFieldOfKind()->text().trimmed();
            // The accepted range is cleared and written again only for adjustable parameters.
            parameter.MinAccepted.clear();
            parameter.MaxAccepted.clear();
            // Distribution is written only for estimated constants; for the other kinds the
            // component's existing value stays.
            if (kind == cpEstimated) parameter.Distribution = cbDistribution->currentText();
            if (kind == cpAdjustable) {
                parameter.MinAccepted = edtAccMin->text().trimmed();
                parameter.MaxAccepted = edtAccMax->text().trimmed();
                parameter.Minimum = edtAdjMin->text().trimmed();
                parameter.Maximum = edtAdjMax->text().trimmed();
            }
            if (kind == cpFree) {
                parameter.Minimum = edtFreeMin->text().trimmed();
                parameter.Maximum = edtFreeMax->text().trimmed();
                parameter.OnlyIntegerValues = chkOnlyInteger->isChecked();
            }
            // Existing conditional values are kept; new ones only while they are asked for (a formula
            // component moved here brings its formulas into the hidden value grid, not as values).
            const bool existed = parameter.ValuesList != nullptr;
            if (existed || chkValuesIndexConditional->isChecked()) {
                // An existing list object is reused and refilled rather than replaced.
                std::unique_ptr<TModelFormulas> values =
                    existed ? std::move(parameter.ValuesList) : std::make_unique<TModelFormulas>();
                values->setConditional(false);
                values->setIndexConditional(chkValuesIndexConditional->isChecked());
                fillPairs(grdValues, *values);
                parameter.ValuesList = std::move(values);
            }
            break;
        }
        case tpTabular: {
            auto& tabular = static_cast<TTabular&>(comp);
            tabular.IndexVar = edtIndexVar->text().trimmed();
            tabular.Interpolation = cbInterpolation->currentText();
            tabular.DefaultFile = edtFilename->text().trimmed();
            tabular.ColumnNumber = spnColumn->value();
            tabular.Delimiters = cbDelimiters->currentText();
            tabular.TreatMultipleAsOne = chkTreatAsOne->isChecked();
            break;
        }
        case tpAuxFunc: {
            auto& function = static_cast<TAuxFunction&>(comp);
            function.NrArguments = spnArgCount->value();
            function.setArguments(edtArguments->text().trimmed());
            break;
        }
        case tpSpecStat: {
            auto& state = static_cast<TSpecialState&>(comp);
            state.SpStKind = qMax(0, cbSpKind->currentIndex());
            state.DependsOn = edtDependsOn->text().trimmed();
            state.Delay = edtDelay->text().trimmed();
            state.InitialValue = edtInitialValue->text().trimmed();
            // The condition is stored untrimmed, as SetData loads it.
            state.Condition = edtCondition->text();
            state.StepValue = edtStepValue->text().trimmed();
            state.Offset = edtOffset->text().trimmed();
            break;
        }
        default: break;
    }
    if (IsFormulaKind(FCompType)) {
        TModelFormulas& list = static_cast<TFormulaComponent&>(comp).FormulaList;
        list.setConditional(chkConditional->isChecked());
        list.setIndexConditional(chkIndexConditional->isChecked() && FCompType != tpAuxFunc);
        fillPairs(grdFormulas, list);
        // Without conditions the editor's trimmed text replaces formula 1 after the grid pairs
        // have been filled in.
        if (!list.Conditional() && !list.IndexConditional()) list.SetFormula(1, edtFormula->toPlainText().trimmed());
        list.EnsureOneFormula();
    }
}

// Commits pending cell edits, checks a fresh component filled with forRules against the model, and
// accepts when there is no problem. A problem that must be solved shows an error; otherwise the
// user is asked, and answering No accepts anyway. In each case that does not accept, focus goes to
// the field named by the problem.
void TfrmDefModComp::btnOKClick()
{
    CommitGridEdit(grdFormulas);
    CommitGridEdit(grdValues);
    // A field being left counts as left (mirrors, argument names, trimmed name).
    if (QWidget* focused = focusWidget()) {
        if (auto* field = qobject_cast<QLineEdit*>(focused)) emit field->editingFinished();
    }
    // The candidate exists only for the check; the dialog's result is read later through GetData.
    std::unique_ptr<TModelComponent> candidate = NewComponent(FCompType);
    FillComponent(*candidate, true);
    const TRuleProblem problem = ValidateComponent(*FModel, *candidate, FOldIdentity);
    if (problem.IsOk()) {
        // The unit is added to the model's unit list only when the dialog is accepted.
        FModel->AddUnit(cbUnit->currentText().trimmed());
        accept();
        return;
    }
    if (problem.MustBeSolved) {
        ShowErrorBox(this, ProblemBoxText(problem));
    } else if (AskQuestion(this, ProblemBoxText(problem), QMessageBox::Yes | QMessageBox::No, QMessageBox::Warning) ==
               QMessageBox::No) {
        FModel->AddUnit(cbUnit->currentText().trimmed());
        accept();
        return;
    }
    FocusProblem(problem);
}

// Problem rows are numbered from 1, so grid cells are focused at Row - 1; a formula problem goes
// to the grid or the single editor, whichever is shown.
void TfrmDefModComp::FocusProblem(const TRuleProblem& problem)
{
    QWidget* field = nullptr;
    switch (problem.Field) {
        case TDialogField::Identity: field = edtIdentity; break;
        case TDialogField::ArrayButton: field = btnArray; break;
        case TDialogField::Formula:
            if (!pnlFormulaGrid->isHidden()) {
                FocusCell(grdFormulas, problem.Row - 1, problem.Column);
                return;
            }
            field = edtFormula;
            break;
        case TDialogField::ConditionalValue: FocusCell(grdValues, problem.Row - 1, problem.Column); return;
        case TDialogField::DefaultInitialValue: field = edtInitDefault; break;
        case TDialogField::Value:
        case TDialogField::OnlyIntegerValues: field = ValueFieldOfKind(); break;
        case TDialogField::IndexVar: field = edtIndexVar; break;
        case TDialogField::DependsOn: field = edtDependsOn; break;
        case TDialogField::Delay: field = edtDelay; break;
        case TDialogField::InitialValue: field = edtInitialValue; break;
        case TDialogField::StepValue: field = edtStepValue; break;
        case TDialogField::Condition: field = edtCondition; break;
        case TDialogField::Offset: field = edtOffset; break;
        case TDialogField::Minimum:
            // For constants/parameters the free page's field is used when the kind is Free,
            // otherwise the adjustable page's field.
            field = FCompType != tpConPar ? edtMinimum : cbCPKind->currentIndex() == cpFree ? edtFreeMin : edtAdjMin;
            break;
        case TDialogField::Maximum:
            field = FCompType != tpConPar ? edtMaximum : cbCPKind->currentIndex() == cpFree ? edtFreeMax : edtAdjMax;
            break;
        case TDialogField::MinAccepted: field = edtAccMin; break;
        case TDialogField::MaxAccepted: field = edtAccMax; break;
        default: break;
    }
    if (field) field->setFocus();
}

// On each show, pending edits are committed and both grids start at the formula/value cell of row
// 0.
void TfrmDefModComp::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    for (QTableWidget* grid : {grdFormulas, grdValues}) {
        CommitGridEdit(grid);
        grid->setCurrentCell(0, 1);
    }
}

// Nothing picked means no drop. In the formula grid the point must be on a cell, and not on a
// condition cell that holds the default condition. The values grid takes any cell, and the other
// targets take any point.
bool TfrmDefModComp::AcceptsDrop(QObject* target, const QPoint& position) const
{
    if (FSelectedString.isEmpty()) return false;
    if (target == grdFormulas->viewport()) {
        const QModelIndex cell = grdFormulas->indexAt(position);
        return cell.isValid() && !(cell.column() == 0 && IsDefaultCondition(CellText(grdFormulas, cell.row(), 0)));
    }
    if (target == grdValues->viewport()) return grdValues->indexAt(position).isValid();
    return true;
}

// Grid cells get the name appended at the end, so a cell "a" becomes "a b" for name b. The formula
// editor and the condition field insert the name at the drop point. Every other field is replaced
// by the name, with the caret after it.
void TfrmDefModComp::DropName(QObject* target, const QPoint& position)
{
    int caret = 0;
    for (QTableWidget* grid : {grdFormulas, grdValues}) {
        if (target != grid->viewport()) continue;
        const QModelIndex cell = grid->indexAt(position);
        const QString text = CellText(grid, cell.row(), cell.column());
        SetCellText(grid, cell.row(), cell.column(), InsertName(text, int(text.size()), FSelectedString, caret));
        grid->setCurrentCell(cell.row(), cell.column());
        grid->setFocus();
        return;
    }
    if (target == edtFormula->viewport()) {
        const int at = edtFormula->cursorForPosition(position).position();
        edtFormula->setPlainText(InsertName(edtFormula->toPlainText(), at, FSelectedString, caret));
        QTextCursor cursor = edtFormula->textCursor();
        cursor.setPosition(caret);
        edtFormula->setTextCursor(cursor);
        edtFormula->setFocus();
        return;
    }
    auto* field = qobject_cast<QLineEdit*>(target);
    if (!field) return;
    if (field == edtCondition) {
        const int at = field->cursorPositionAt(position);
        field->setText(InsertName(field->text(), at, FSelectedString, caret));
    } else {
        field->setText(FSelectedString);
        caret = int(FSelectedString.size());
    }
    field->setFocus();
    field->setCursorPosition(caret);
}

// For the available-names viewport, a drag starts once the left button has moved at least the
// start distance from the press point with a name picked. For drop targets, drag and drop events
// are answered here and consumed, so the widgets' own drop handling does not run.
bool TfrmDefModComp::eventFilter(QObject* watched, QEvent* event)
{

    if (watched == grdAvailable->viewport()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
            FDragStart = mouse->position().toPoint();
        if (event->type() == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton) && !FSelectedString.isEmpty() &&
            (mouse->position().toPoint() - FDragStart).manhattanLength() >= QApplication::startDragDistance()) {
            auto* drag = new QDrag(grdAvailable);
            auto* data = new QMimeData;
            data->setText(FSelectedString);
            drag->setMimeData(data);
            // exec blocks until the drop ends; the name is carried as plain text with the copy
            // action only, and the move event is consumed.
            drag->exec(Qt::CopyAction);
            return true;
        }
        return false;
    }
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (AcceptsDrop(watched, drag->position().toPoint())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            // Returning true ends the event here whether or not the drop is accepted, so a refused
            // point shows the no-drop cursor.
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (AcceptsDrop(watched, drop->position().toPoint())) {
                DropName(watched, drop->position().toPoint());
                drop->setDropAction(Qt::CopyAction);
                drop->accept();
            }
            // A drop on a refused point is consumed as well, and nothing is inserted.
            return true;
        }
        default: return QDialog::eventFilter(watched, event);
    }
}
