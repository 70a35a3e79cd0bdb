// The experiment definition window and its pages.
#include "ui/DefineExperiment.h"

#include "experiment/Experiment.h"
#include "model/ModelTypes.h"
#include "ui/ChildWindowSupport.h"
#include "ui/RelatedTabulars.h"
#include "ui/TabularSource.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The padded yes and no texts are both shown and compared. OutputDoubleClicked only acts on cells
// whose text equals one of them exactly, so both uses must keep the same strings.
const QString kYes = QStringLiteral(" yes ");
const QString kNo = QStringLiteral(" no ");

// A numeric run option: the field's label in messages, whether it must be positive, where it is
// stored, and the field that shows the same value.
struct TNumericField {
    const char* Label;
    bool Positive;
    QString TExperiment::*Target;
};
// Each entry's position is the position of its field in FFields, of its value in FillRunOptions'
// table and of its label passed to Field. Entries 0 and 2 both store MMaxTimeStep, and entries 10
// and 11 both store OutputInterval, so one value is shown in two fields. The start and end times
// are the only values allowed to be zero or negative.
const TNumericField kNumericFields[] = {
    {"integration step", true, &TExperiment::MMaxTimeStep},
    {"minimal integration step", true, &TExperiment::MMinTimeStep},
    {"maximal integration step", true, &TExperiment::MMaxTimeStep},
    {"max. error (rel.)", true, &TExperiment::MMaxErrRel},
    {"max. error (abs.)", true, &TExperiment::MMaxErrAbs},
    {"initial integration step", true, &TExperiment::MIniTimeStep},
    {"simulation start time", false, &TExperiment::MStartTime},
    {"simulation duration", true, &TExperiment::MDuration},
    {"simulation end time", false, &TExperiment::MEndTime},
    {"output steps", true, &TExperiment::OutputSteps},
    {"output interval (at steps)", true, &TExperiment::OutputInterval},
    {"output interval (forced)", true, &TExperiment::OutputInterval},
};

// Kind buttons of the output page: abbreviation, hint, type code of the experiment's outputs.
struct TKindButton {
    const char* Text;
    const char* Hint;
    int TypeCode;
};
// Type codes are matched against each output's VariableType; the button order is the order of
// FKindButtons.
const TKindButton kKindButtons[6] = {{"St", "State variables", 1},       {"Av", "Auxiliary variables", 2},
                                     {"Ps", "Pseudo constants", 4},      {"CP", "Constants & Parameters", 3},
                                     {"T", "Tabulars", 5},               {"Sp", "Special states", 7}};

// Returns the button text for a type code, or an empty text for a code that none of the six
// buttons has.
QString KindAbbreviation(int typeCode)
{
    for (const TKindButton& kind : kKindButtons)
        if (kind.TypeCode == typeCode) return QString::fromLatin1(kind.Text);
    return {};
}

// A grid cell is never editable unless asked. This is how only the value column of the state and
// parameter pages accepts typing.
QTableWidgetItem* Cell(const QString& text, bool editable = false)
{
    auto* item = new QTableWidgetItem(text);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// Writes the shortest text that reads back to the same double, e.g. 100 - 0 gives "100" and 0.1 +
// 0.2 gives "0.30000000000000004".
QString ShortestNumber(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// Lines widgets up left to right with no margins; the trailing stretch keeps them at their natural
// width.
QWidget* Row(std::initializer_list<QWidget*> widgets)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* widget : widgets) layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

}  // namespace

// Tabs are added in the order of the page numbers. GoToTabAndComponent uses a title's position as
// both tab index and TPage, and BuildPage indexes its messages by page, so reordering the tabs
// breaks both.
TfrmDefineExp::TfrmDefineExp(QWidget* parent) : QWidget(parent), FPages(new QTabWidget)
{
    setMinimumSize(760, 520);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages);
    FPages->addTab(BuildGeneralPage(), QStringLiteral("General"));
    FPages->addTab(BuildListPage(FStates, QStringLiteral(" &Also in descriptions"),
                                 {QStringLiteral("Name"), QStringLiteral("Unit"), QStringLiteral("Default initial value"),
                                  QStringLiteral("Initial value")},
                                 3),
                   QStringLiteral("State variables"));
    FPages->addTab(BuildListPage(FParameters, QStringLiteral(" &Also in descriptions"),
                                 {QStringLiteral("Name"), QStringLiteral("Unit"), QStringLiteral("Default value"),
                                  QStringLiteral("Value")},
                                 3),
                   QStringLiteral("Parameters"));
    FPages->addTab(BuildListPage(FTabulars, QStringLiteral(" &Also in descriptions, filenames, index vars"),
                                 {QStringLiteral("Name"), QStringLiteral("Unit"), QStringLiteral("Index variable"),
                                  QStringLiteral("Source")},
                                 -1),
                   QStringLiteral("Tabulars"));
    FPages->addTab(BuildRunOptionsPage(), QStringLiteral("Run options"));
    FPages->addTab(BuildOutputPage(), QStringLiteral("Output"));

    // Saving (Ctrl+Shift+S) and help (F1) are the main window's commands for this window; printing
    // is asked here, where Ctrl+P means the experiment (in a graph or table it prints the picture).
    SetHelpPage(this, QStringLiteral("ExperimentDefinition.html"));
    auto* print = new QAction(QStringLiteral("&Print experiment..."), this);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(print, &QAction::triggered, this, [this] { emit command(cmdPrintExperiment); });
    addAction(print);
    // The source chooser leaves its arguments untouched and returns false when the dialog is
    // canceled. On OK it returns the edited file, column, delimiters and multiple flag through
    // them.
    FSourceChooser = [this](const QString& name, QString& file, int& column, QString& delimiters, bool& multiple) {
        TfrmViewTable dialog(this);
        dialog.setWindowTitle(QStringLiteral("Define source for tabular ") + name);
        dialog.SetData(file, column, multiple, delimiters);
        if (dialog.exec() != QDialog::Accepted) return false;
        dialog.GetData(file, column, multiple, delimiters);
        return true;
    };
    // With no experiment loaded yet, this only sets the caption.
    ProcessChanges();
}

// ---- Building the pages ----

QWidget* TfrmDefineExp::BuildGeneralPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    lblModel = new QLabel;
    lblVersion = new QLabel;
    lblDate = new QLabel;
    layout->addWidget(Row({lblModel, lblVersion, lblDate}));
    edtDescription = new QLineEdit;
    edtDescription->setObjectName(QStringLiteral("edtDescription"));
    memGoal = new QPlainTextEdit;
    memRemarks = new QPlainTextEdit;
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Description:"), edtDescription);
    form->addRow(QStringLiteral("&Goal:"), memGoal);
    form->addRow(QStringLiteral("&Remarks:"), memRemarks);
    layout->addLayout(form, 1);
    auto* readCsv = new QPushButton(QStringLiteral("Read &CSV..."));
    layout->addWidget(
        Row({readCsv, new QLabel(QStringLiteral("Read initial values of State variables and values of Parameters from CSV file"))}));
    connect(readCsv, &QPushButton::clicked, this, &TfrmDefineExp::ReadCsv);
    // The one-line description is stored when the field is left, so typing alone records no
    // change.
    connect(edtDescription, &QLineEdit::editingFinished, this, [this] {
        if (FExperiment) SetIfChanged(FExperiment->Description, edtDescription->text());
    });
    // Multi-line texts are stored as they change: there is no leave event to wait for.
    connect(memGoal, &QPlainTextEdit::textChanged, this, [this] {
        if (FExperiment && !Initializing) SetIfChanged(FExperiment->Goal, memGoal->toPlainText());
    });
    connect(memRemarks, &QPlainTextEdit::textChanged, this, [this] {
        if (FExperiment && !Initializing) SetIfChanged(FExperiment->Remarks, memRemarks->toPlainText());
    });
    return page;
}

QWidget* TfrmDefineExp::BuildListPage(TListPage& list, const QString& alsoText, const QStringList& headings,
                                      int valueColumn)
{
    // The page is identified by which member list was passed in; any list other than the first
    // three is the output page.
    const TPage which = &list == &FStates       ? pgStates
                        : &list == &FParameters ? pgParameters
                        : &list == &FTabulars   ? pgTabulars
                                                : pgOutput;
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    list.Search = new QLineEdit;
    list.AlsoDescriptions = new QCheckBox(alsoText);
    list.Category = new QComboBox;
    list.Category->setMinimumWidth(200);
    auto* searchLabel = new QLabel(QStringLiteral("Sea&rch:"));
    searchLabel->setBuddy(list.Search);
    auto* categoryLabel = new QLabel(QStringLiteral("Cate&gory:"));
    categoryLabel->setBuddy(list.Category);
    layout->addWidget(Row({categoryLabel, list.Category, searchLabel, list.Search, list.AlsoDescriptions}));
    list.Grid = new QTableWidget(0, int(headings.size()));
    list.Grid->setHorizontalHeaderLabels(headings);
    list.Grid->verticalHeader()->hide();
    list.Grid->horizontalHeader()->setStretchLastSection(true);
    list.Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // valueColumn only chooses the selection mode. Pages with a value column select single cells
    // so the value can be edited; the others select whole rows.
    list.Grid->setSelectionBehavior(valueColumn < 0 ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    list.Grid->setColumnWidth(0, 200);
    list.Grid->setColumnWidth(1, 100);
    list.Grid->setColumnWidth(2, 180);
    layout->addWidget(list.Grid, 1);
    list.Description = new QLabel;
    list.Description->setWordWrap(true);
    layout->addWidget(list.Description);
    // Only the tabular page changes sources: by button, by Return or Enter in the grid, or by a
    // double click in the Source column (3).
    if (which == pgTabulars) {
        auto* change = new QPushButton(QStringLiteral("Change &source etc..."));
        change->setObjectName(QStringLiteral("btnChangeSource"));
        layout->addWidget(Row({change}));
        connect(change, &QPushButton::clicked, this, &TfrmDefineExp::ChangeTabularSource);
        auto* enter = new QAction(list.Grid);
        enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
        enter->setShortcutContext(Qt::WidgetShortcut);
        connect(enter, &QAction::triggered, this, &TfrmDefineExp::ChangeTabularSource);
        list.Grid->addAction(enter);
        connect(list.Grid, &QTableWidget::cellDoubleClicked, this, [this](int, int column) {
            if (column == 3) ChangeTabularSource();
        });
    }
    // Init refills the category lists while Initializing is set and builds the pages itself
    // afterwards, so the change signals from that refill are ignored.
    connect(list.Category, &QComboBox::currentIndexChanged, this, [this, which] {
        if (!Initializing) BuildPage(which);
    });
    connect(list.Search, &QLineEdit::textChanged, this, [this, which] { FilterPage(which); });
    connect(list.AlsoDescriptions, &QCheckBox::toggled, this, [this, which] { FilterPage(which); });
    // cellChanged fires for every item set while the grid's signals are open. The filling code
    // blocks them, so only typed values reach ValueEdited.
    connect(list.Grid, &QTableWidget::currentCellChanged, this, [this, which] { ShowRowDescription(which); });
    connect(list.Grid, &QTableWidget::cellChanged, this,
            [this, which](int row, int column) { ValueEdited(which, row, column); });
    return page;
}

QWidget* TfrmDefineExp::BuildRunOptionsPage()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    // Each field carries its kNumericFields label as a property and as its object name, and Field
    // finds fields by that property. FFields receives them in table order, so FFields[i] is the
    // field of kNumericFields[i].
    const auto field = [this](int index) {
        auto* edit = new QLineEdit;
        edit->setMaximumWidth(140);
        edit->setProperty("fieldLabel", QString::fromLatin1(kNumericFields[index].Label));
        edit->setObjectName(QString::fromLatin1(kNumericFields[index].Label));
        connect(edit, &QLineEdit::editingFinished, this, [this, edit] { NumericFieldLeft(edit); });
        FFields << edit;
        return edit;
    };
    // Every unit label is collected so that FillRunOptions can show the model's time unit in all
    // of them.
    const auto unit = [this] {
        auto* label = new QLabel;
        FUnitLabels << label;
        return label;
    };
    const auto labelled = [](const QString& text, QWidget* buddy) {
        auto* label = new QLabel(text);
        label->setBuddy(buddy);
        return label;
    };
    // All twelve fields are created first, so the groups below can place them by index.
    for (int i = 0; i < int(std::size(kNumericFields)); ++i) field(i);

    auto* method = new QGroupBox(QStringLiteral(" Integration method "));
    auto* methodLayout = new QGridLayout(method);
    rbFixed = new QRadioButton(QStringLiteral("&Fixed step:"));
    rbVariable = new QRadioButton(QStringLiteral("&Variable step:"));
    cbMethod = new QComboBox;
    cbMethod->setMinimumWidth(160);
    methodLayout->addWidget(rbFixed, 0, 0);
    methodLayout->addWidget(rbVariable, 1, 0);
    methodLayout->addWidget(cbMethod, 0, 1);
    methodLayout->setColumnStretch(2, 1);
    // Only user clicks switch the driver type; ChooseDriverType ignores a type that has no
    // drivers.
    connect(rbFixed, &QRadioButton::clicked, this, [this] { ChooseDriverType(1); });
    connect(rbVariable, &QRadioButton::clicked, this, [this] { ChooseDriverType(2); });
    // activated fires only on a user choice, not when ChooseDriverType refills the list.
    connect(cbMethod, &QComboBox::activated, this, &TfrmDefineExp::MethodChosen);
    layout->addWidget(method);

    grpFixed = new QGroupBox(QStringLiteral(" Method parameters "));
    auto* fixedLayout = new QHBoxLayout(grpFixed);
    fixedLayout->addWidget(labelled(QStringLiteral("&Integration step:"), FFields[0]));
    fixedLayout->addWidget(FFields[0]);
    fixedLayout->addWidget(unit());
    fixedLayout->addStretch(1);
    layout->addWidget(grpFixed);

    grpVariable = new QGroupBox(QStringLiteral(" Method parameters "));
    auto* variableLayout = new QGridLayout(grpVariable);
    variableLayout->addWidget(labelled(QStringLiteral("Mi&nimal:"), FFields[1]), 0, 0);
    variableLayout->addWidget(FFields[1], 0, 1);
    variableLayout->addWidget(unit(), 0, 2);
    variableLayout->addWidget(labelled(QStringLiteral("Ma&ximal:"), FFields[2]), 1, 0);
    variableLayout->addWidget(FFields[2], 1, 1);
    variableLayout->addWidget(unit(), 1, 2);
    variableLayout->addWidget(labelled(QStringLiteral("Max. e&rror (relative):"), FFields[3]), 2, 0);
    variableLayout->addWidget(FFields[3], 2, 1);
    variableLayout->setColumnStretch(3, 1);
    layout->addWidget(grpVariable);

    grpExpert = new QGroupBox(QStringLiteral(" Expert Options"));
    auto* expertLayout = new QVBoxLayout(grpExpert);
    chkShowExpert = new QCheckBox(QStringLiteral(" Sh&ow expert fields"));
    expertLayout->addWidget(chkShowExpert);
    // The expert fields stay hidden until the check box is clicked. ShowExpertFields then hides
    // the box, so the fields cannot be hidden again from this window.
    grpExpertFields = new QWidget;
    auto* expertFields = new QGridLayout(grpExpertFields);
    expertFields->setContentsMargins(0, 0, 0, 0);
    expertFields->addWidget(labelled(QStringLiteral("Max. error (a&bsolute):"), FFields[4]), 0, 0);
    expertFields->addWidget(FFields[4], 0, 1);
    rbIniMax = new QRadioButton(QStringLiteral("&Initial step max"));
    rbIniGeom = new QRadioButton(QStringLiteral("&Geom. mean (pre 1.3)"));
    rbIniManual = new QRadioButton(QStringLiteral("&Manual initial step:"));
    auto* iniGroup = new QButtonGroup(this);
    // The button ids are the MIniStepType values that FillRunOptions maps: 1 is initial step max,
    // 2 is geometric mean and 3 is manual.
    iniGroup->addButton(rbIniMax, 1);
    iniGroup->addButton(rbIniGeom, 2);
    iniGroup->addButton(rbIniManual, 3);
    expertFields->addWidget(rbIniMax, 1, 0);
    expertFields->addWidget(rbIniGeom, 2, 0);
    expertFields->addWidget(rbIniManual, 3, 0);
    pnlManualIni = Row({FFields[5], unit()});
    expertFields->addWidget(pnlManualIni, 3, 1);
    expertFields->setColumnStretch(2, 1);
    expertLayout->addWidget(grpExpertFields);
    grpExpertFields->hide();
    connect(chkShowExpert, &QCheckBox::clicked, this, &TfrmDefineExp::ShowExpertFields);
    connect(iniGroup, &QButtonGroup::idClicked, this, &TfrmDefineExp::IniStepChosen);
    layout->addWidget(grpExpert);

    auto* period = new QGroupBox(QStringLiteral(" Simulation period "));
    auto* periodLayout = new QGridLayout(period);
    periodLayout->addWidget(labelled(QStringLiteral("S&tart at:"), FFields[6]), 0, 0);
    periodLayout->addWidget(Row({FFields[6], unit()}), 0, 1);
    rbDuring = new QRadioButton(QStringLiteral("&During:"));
    rbEnding = new QRadioButton(QStringLiteral("&Ending at:"));
    pnlDuration = Row({FFields[7], unit()});
    pnlEnd = Row({FFields[8], unit()});
    periodLayout->addWidget(rbDuring, 1, 0);
    periodLayout->addWidget(pnlDuration, 1, 1);
    periodLayout->addWidget(rbEnding, 2, 0);
    periodLayout->addWidget(pnlEnd, 2, 1);
    periodLayout->setColumnStretch(2, 1);
    connect(rbDuring, &QRadioButton::clicked, this, [this] { TimeSettingChosen(0); });
    connect(rbEnding, &QRadioButton::clicked, this, [this] { TimeSettingChosen(1); });
    layout->addWidget(period);

    auto* output = new QGroupBox(QStringLiteral(" Output control "));
    auto* outputLayout = new QGridLayout(output);
    const char* outputTexts[4] = {"At integration &steps by steps:", "At integration s&teps by time:",
                                  "S&ynchronize output every:", "Steps &plus synchronize"};
    auto* outputGroup = new QButtonGroup(this);
    // Ids 1 to 4 are the OutputControlNr values; ShowRunOptionFields shows the value fields that
    // match the chosen id.
    for (int i = 0; i < 4; ++i) {
        rbOutput[i] = new QRadioButton(QString::fromLatin1(outputTexts[i]));
        outputGroup->addButton(rbOutput[i], i + 1);
        outputLayout->addWidget(rbOutput[i], i, 0);
    }
    // The output-steps field counts steps, so it gets a fixed label instead of a time unit.
    pnlOutputSteps = Row({FFields[9], new QLabel(QStringLiteral("steps"))});
    pnlIntervalAtSteps = Row({FFields[10], unit()});
    pnlForcedInterval = Row({FFields[11], unit()});
    outputLayout->addWidget(pnlOutputSteps, 0, 1);
    outputLayout->addWidget(pnlIntervalAtSteps, 1, 1);
    outputLayout->addWidget(pnlForcedInterval, 2, 1);
    outputLayout->setColumnStretch(2, 1);
    connect(outputGroup, &QButtonGroup::idClicked, this, &TfrmDefineExp::OutputControlChosen);
    layout->addWidget(output);
    layout->addStretch(1);
    return page;
}

QWidget* TfrmDefineExp::BuildOutputPage()
{
    // The output page is a list page with two more columns, its own column widths and a row of
    // kind filters.
    auto* page = BuildListPage(FOutputs, QStringLiteral(" &Also in descriptions"),
                               {QStringLiteral("Kind"), QStringLiteral("Name"), QStringLiteral("Unit"),
                                QStringLiteral("Graph   & Table "), QStringLiteral("During simulation (max. 6)")},
                               -1);
    FOutputs.Grid->setColumnWidth(0, 50);
    FOutputs.Grid->setColumnWidth(1, 220);
    FOutputs.Grid->setColumnWidth(2, 120);
    FOutputs.Grid->setColumnWidth(3, 130);
    auto* kinds = new QWidget;
    auto* kindsLayout = new QHBoxLayout(kinds);
    kindsLayout->setContentsMargins(0, 0, 0, 0);
    kindsLayout->addWidget(new QLabel(QStringLiteral("Kinds:")));
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton;
        button->setText(QString::fromLatin1(kKindButtons[i].Text));
        button->setToolTip(QString::fromLatin1(kKindButtons[i].Hint));
        button->setCheckable(true);
        // All kinds start shown. Each toggle refilters the current names without rebuilding them
        // from the category.
        button->setChecked(true);
        button->setMinimumWidth(36);
        connect(button, &QToolButton::toggled, this, [this] { FilterPage(pgOutput); });
        kindsLayout->addWidget(button);
        FKindButtons[i] = button;
    }
    auto* on = new QPushButton(QStringLiteral("On"));
    auto* off = new QPushButton(QStringLiteral("Off"));
    on->setToolTip(QStringLiteral("Store every listed output for graphs and tables"));
    off->setToolTip(QStringLiteral("Store only the listed outputs shown during the run"));
    kindsLayout->addSpacing(20);
    kindsLayout->addWidget(on);
    kindsLayout->addWidget(off);
    kindsLayout->addStretch(1);
    connect(on, &QPushButton::clicked, this, [this] { SetAllOutputs(true); });
    connect(off, &QPushButton::clicked, this, [this] { SetAllOutputs(false); });
    // Inserts the kinds row at index 1 of the page layout, between the category and search row and
    // the grid. This relies on the order in which BuildListPage fills its vertical layout.
    static_cast<QVBoxLayout*>(page->layout())->insertWidget(1, kinds);
    connect(FOutputs.Grid, &QTableWidget::cellDoubleClicked, this, &TfrmDefineExp::OutputDoubleClicked);
    return page;
}

// ---- Filling ----

void TfrmDefineExp::Init(TExperiment* someExperiment)
{
    // someExperiment must not be null, since it is dereferenced at once. Initializing stays set
    // until every page is filled, so the handlers that check it store nothing while the fields are
    // filled.
    FExperiment = someExperiment;
    Initializing = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Both remembered drivers start as the experiment's method. ChooseDriverType then reselects
    // that method for its own type and falls back to the first driver for the other type.
    LastFixedDriver = LastVariableDriver = FExperiment->MMethod;
    FixedStepDrivers.clear();
    VarStepDrivers.clear();
    // Drivers whose type is neither 1 (fixed step) nor 2 (variable step) go into neither list.
    for (const QString& driver : FExperiment->RunMethods) {
        if (DriverTypeOfName(driver) == 1) FixedStepDrivers << driver;
        if (DriverTypeOfName(driver) == 2) VarStepDrivers << driver;
    }
    // A step type without drivers cannot be chosen.
    rbFixed->setEnabled(!FixedStepDrivers.isEmpty());
    rbVariable->setEnabled(!VarStepDrivers.isEmpty());
    const int type = DriverTypeOfName(FExperiment->MMethod);
    if (type == 1 || type == 2) ChooseDriverType(type);

    const std::pair<TListPage*, const QStringList*> categories[] = {
        {&FStates, &FExperiment->CategoriesStateVars},
        {&FParameters, &FExperiment->CategoriesParameters},
        {&FTabulars, &FExperiment->CategoriesTabulars},
        {&FOutputs, &FExperiment->CategoriesOutput}};
    for (const auto& [page, names] : categories) {
        page->Category->clear();
        page->Category->addItems(*names);
        // An empty category list gets no current item; BuildPage then disables the grid.
        page->Category->setCurrentIndex(names->isEmpty() ? -1 : 0);
    }
    // FillRunOptions ends by showing the groups for DriverType, which ChooseDriverType set above.
    FillGeneral();
    BuildPage(pgStates);
    BuildPage(pgParameters);
    BuildPage(pgTabulars);
    FillRunOptions();
    BuildPage(pgOutput);
    ProcessChanges();
    QApplication::restoreOverrideCursor();
    Initializing = false;
    // The model check runs after filling. A non-empty text from CheckModelInfoValid leads to
    // CopyModelInfo and is then shown as a warning.
    const QString identity = FExperiment->CheckModelInfoValid();
    if (!identity.isEmpty()) {
        FExperiment->CopyModelInfo();
        WarningBox(this, identity);
    }
}

void TfrmDefineExp::FillGeneral()
{
    lblModel->setText(QStringLiteral("Model: ") + FExperiment->ModelName);
    lblVersion->setText(QStringLiteral("    Version: ") + FExperiment->ModelVersion);
    lblDate->setText(QStringLiteral("    Date: ") + FExperiment->ModelDate);
    // Showing a text is no edit of it.
    const QSignalBlocker blockGoal(memGoal), blockRemarks(memRemarks);
    edtDescription->setText(FExperiment->Description);
    memGoal->setPlainText(FExperiment->Goal);
    memRemarks->setPlainText(FExperiment->Remarks);
}

void TfrmDefineExp::FillRunOptions()
{
    const TExperiment& e = *FExperiment;
    // Follows the order of kNumericFields, with one pointer per field in FFields.
    const QString* values[] = {&e.MMaxTimeStep, &e.MMinTimeStep, &e.MMaxTimeStep, &e.MMaxErrRel,
                               &e.MMaxErrAbs,   &e.MIniTimeStep, &e.MStartTime,   &e.MDuration,
                               &e.MEndTime,     &e.OutputSteps,  &e.OutputInterval, &e.OutputInterval};
    for (int i = 0; i < FFields.size(); ++i) FFields[i]->setText(*values[i]);
    for (QLabel* unit : FUnitLabels) unit->setText(e.ModelTimeUnit);
    (e.MIniStepType == 1 ? rbIniMax : e.MIniStepType == 3 ? rbIniManual : rbIniGeom)->setChecked(true);
    (e.MTimeSetting == 1 ? rbEnding : rbDuring)->setChecked(true);
    // MIniStepType 1 checks Initial step max, 3 checks Manual and any other value checks Geom.
    // mean. MTimeSetting 1 checks Ending at and any other value checks During. An output control
    // outside 1 to 4 checks no output button.
    if (e.OutputControlNr >= 1 && e.OutputControlNr <= 4) rbOutput[e.OutputControlNr - 1]->setChecked(true);
    ShowRunOptionFields();
}

void TfrmDefineExp::ShowRunOptionFields()
{
    // Driver type 2 shows the variable-step group and the expert options; any other type shows the
    // fixed step. Output control 1 shows the steps field, 2 the interval at steps, 3 the forced
    // interval, and 4 both the steps and the forced interval. Without an experiment, control 1 is
    // assumed.
    const bool variable = DriverType == 2;
    grpFixed->setVisible(!variable);
    grpVariable->setVisible(variable);
    grpExpert->setVisible(variable);
    pnlManualIni->setVisible(rbIniManual->isChecked());
    pnlDuration->setVisible(rbDuring->isChecked());
    pnlEnd->setVisible(rbEnding->isChecked());
    const int control = FExperiment ? FExperiment->OutputControlNr : 1;
    pnlOutputSteps->setVisible(control == 1 || control == 4);
    pnlIntervalAtSteps->setVisible(control == 2);
    pnlForcedInterval->setVisible(control == 3 || control == 4);
}

// Pages without a list, such as the general and run option pages, fall through to the output list.
TfrmDefineExp::TListPage& TfrmDefineExp::ListPage(TPage page)
{
    switch (page) {
    case pgStates: return FStates;
    case pgParameters: return FParameters;
    case pgTabulars: return FTabulars;
    default: return FOutputs;
    }
}

QTableWidget* TfrmDefineExp::Grid(TPage page) const
{
    // The const_cast only reuses ListPage for a lookup; nothing is changed.
    return const_cast<TfrmDefineExp*>(this)->ListPage(page).Grid;
}

// Returns the run option field whose label equals label exactly, or nullptr. Callers use the
// result at once, so a label must be spelled as in kNumericFields.
QLineEdit* TfrmDefineExp::Field(const QString& label) const
{
    for (QLineEdit* field : FFields)
        if (field->property("fieldLabel").toString() == label) return field;
    return nullptr;
}

// Refills Names and Descriptions from the members of the chosen category, then lets FilterPage
// build the rows. Members that the experiment does not hold are skipped, and so are outputs whose
// CompIndex is not above zero.
void TfrmDefineExp::BuildPage(TPage page)
{
    TListPage& list = ListPage(page);
    list.Names.clear();
    list.Descriptions.clear();
    // With no categories, the grid is emptied and disabled.
    if (list.Category->count() == 0) {
        list.Grid->setRowCount(0);
        list.Grid->setEnabled(false);
        return;
    }
    list.Grid->setEnabled(true);
    const QString category = list.Category->currentText();
    const QStringList* members = FExperiment->GetCategoryList(category);
    for (const QString& member : members ? *members : QStringList()) {
        const TExpVariable* variable = nullptr;
        switch (page) {
        case pgStates: variable = FExperiment->ExpStateVars.Find(member); break;
        case pgParameters: variable = FExperiment->ExpParameters.Find(member); break;
        case pgTabulars: variable = FExperiment->ExpTabulars.Find(member); break;
        default: {
            const TExpOutput* output = FExperiment->ExpOutput.Find(member);
            if (output && output->CompIndex > 0) variable = output;
        }
        }
        if (!variable) continue;
        list.Names << variable->Name;
        list.Descriptions << variable->Description;
    }
    // An empty category gets one placeholder row, with the text in the name column (column 1 on
    // the output page), and a message naming the category; the message table is indexed by page.
    // Signals are blocked so the placeholder counts as no edit. Names stays empty, so FilterPage
    // leaves this row alone.
    if (list.Names.isEmpty()) {
        const char* what[] = {"", "No state variables in category ", "No parameters in category ",
                              "No tabulars in category ", "", "No outputs in category "};
        const QSignalBlocker block(list.Grid);
        list.Grid->setRowCount(1);
        for (int c = 0; c < list.Grid->columnCount(); ++c) list.Grid->setItem(0, c, Cell(QString()));
        list.Grid->setItem(0, page == pgOutput ? 1 : 0, Cell(QStringLiteral("Nothing to show")));
        list.Description->setText(QString::fromLatin1(what[page]) + category);
        return;
    }
    FilterPage(page);
}

// Rebuilds the rows from Names, keeping those that pass the kind filter (output page) and the
// search. An empty search passes every row. With the also box checked, the search is also tried
// against the description and, on the tabular page, against the index variable and file name.
// Signals stay blocked for the whole rebuild.
void TfrmDefineExp::FilterPage(TPage page)
{
    if (!FExperiment) return;
    TListPage& list = ListPage(page);
    if (list.Names.isEmpty()) return;
    const QString search = list.Search->text();
    const bool also = list.AlsoDescriptions->isChecked();
    const QSignalBlocker block(list.Grid);
    list.Grid->setRowCount(0);
    for (int i = 0; i < list.Names.size(); ++i) {
        const QString& name = list.Names[i];
        QStringList extra{list.Descriptions[i]};
        QStringList cells;
        bool editable = false;
        switch (page) {
        case pgStates: {
            const TExpStateVar* v = FExperiment->ExpStateVars.Find(name);
            cells = {name, v->UnitStr, v->DefaultValue, v->Value};
            editable = true;
            break;
        }
        case pgParameters: {
            const TExpParameter* v = FExperiment->ExpParameters.Find(name);
            cells = {name, v->UnitStr, v->DefaultValue, v->Value};
            editable = true;
            break;
        }
        // The source column shows the file and its column, e.g. "rain.csv (Column 3)".
        case pgTabulars: {
            const TExpTabular* v = FExperiment->ExpTabulars.Find(name);
            cells = {name, v->UnitStr, v->IndexVar,
                     v->Filename + QStringLiteral(" (Column ") + QString::number(v->ColumnNumber) + u')'};
            extra << v->IndexVar << v->Filename;
            break;
        }
        default: {
            const TExpOutput* v = FExperiment->ExpOutput.Find(name);
            bool kindShown = false;
            for (int k = 0; k < 6; ++k)
                if (kKindButtons[k].TypeCode == v->VariableType && FKindButtons[k]->isChecked()) kindShown = true;
            // Outputs of a kind whose button is off are dropped before the search is applied.
            if (!kindShown) continue;
            cells = {KindAbbreviation(v->VariableType), name, v->UnitStr, v->ShowGraphOrTable ? kYes : kNo,
                     v->ShowSimulation ? kYes : kNo};
        }
        }
        bool match = search.isEmpty() || ContainsText(search, name);
        if (also)
            for (const QString& text : extra) match = match || ContainsText(search, text);
        if (!match) continue;
        const int row = list.Grid->rowCount();
        list.Grid->insertRow(row);
        // Only column 3 of the state and parameter pages is editable.
        for (int c = 0; c < cells.size(); ++c) list.Grid->setItem(row, c, Cell(cells[c], editable && c == 3));
    }
    // When no row passes, a "No matches" row fills the name column and the description is cleared.
    if (list.Grid->rowCount() == 0) {
        list.Grid->setRowCount(1);
        for (int c = 0; c < list.Grid->columnCount(); ++c) list.Grid->setItem(0, c, Cell(QString()));
        list.Grid->setItem(0, page == pgOutput ? 1 : 0, Cell(QStringLiteral("No matches")));
        list.Description->clear();
        return;
    }
    // The first row is made current, on the value column where the page has one. Signals are still
    // blocked, so currentCellChanged does not fire and the description is shown directly.
    list.Grid->setCurrentCell(0, page == pgStates || page == pgParameters ? 3 : 0);
    ShowRowDescription(page);
}

// Shows the description of the current row's name; a placeholder row or no current row gives an
// empty text.
void TfrmDefineExp::ShowRowDescription(TPage page)
{
    TListPage& list = ListPage(page);
    const int row = list.Grid->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : list.Grid->item(row, page == pgOutput ? 1 : 0);
    const qsizetype index = item ? list.Names.indexOf(item->text()) : -1;
    list.Description->setText(index < 0 ? QString() : list.Descriptions[index]);
}

// ---- Editing ----

void TfrmDefineExp::SetIfChanged(QString& target, const QString& value)
{
    // RecordChanged is called only when the value differs, so setting an equal value never marks
    // the experiment as changed.
    if (target == value) return;
    FExperiment->RecordChanged();
    target = value;
}

void TfrmDefineExp::SetIfChanged(int& target, int value)
{
    if (target == value) return;
    FExperiment->RecordChanged();
    target = value;
}

void TfrmDefineExp::ValueEdited(TPage page, int row, int column)
{
    // Only the value column of the state and parameter pages is handled.
    if (!FExperiment || column != 3 || (page != pgStates && page != pgParameters)) return;
    QTableWidget* grid = ListPage(page).Grid;
    const QString name = grid->item(row, 0) ? grid->item(row, 0)->text() : QString();
    const QString text = grid->item(row, column)->text();
    if (page == pgStates) {
        // State variable values are stored as typed, without any check.
        if (TExpStateVar* v = FExperiment->ExpStateVars.Find(name)) SetIfChanged(v->Value, text);
    } else if (TExpParameter* v = FExperiment->ExpParameters.Find(name)) {
        // A parameter value is checked by AcceptedRangeProblem first. If there is a problem, the
        // stored value is put back into the cell and the experiment is left unchanged.
        if (const QString problem = v->AcceptedRangeProblem(text); !problem.isEmpty()) {
            const QSignalBlocker blocker(grid);  // the old value back is no edit
            grid->item(row, column)->setText(v->Value);
            ErrorBox(this, problem);
            return;
        }
        SetIfChanged(v->Value, text);
    }
}

// Edits the source of the current tabular through FSourceChooser; a placeholder row or a canceled
// chooser changes nothing.
void TfrmDefineExp::ChangeTabularSource()
{
    const int row = FTabulars.Grid->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : FTabulars.Grid->item(row, 0);
    TExpTabular* tabular = item ? FExperiment->ExpTabulars.Find(item->text()) : nullptr;
    if (!tabular) return;
    QString file = tabular->Filename, delimiters = tabular->Delimiters;
    int column = tabular->ColumnNumber;
    bool multiple = tabular->TreatMultipleAsOne;
    if (!FSourceChooser(tabular->Name, file, column, delimiters, multiple)) return;
    const QString oldFile = tabular->Filename;
    if (file != oldFile) {
        // Tabulars that read the same file may move with this one.
        const QList<TExpTabular*> related = FExperiment->TabularsReading(oldFile);
        // The related-tabulars dialog is offered only when more than one tabular reads the old
        // file.
        if (related.size() > 1) {
            TdlgRelTabs dialog(this);
            dialog.Init(tabular->Name, oldFile, related, file);
            dialog.exec();
        }
    }
    // The change is recorded only when something differs, but all four values are written either
    // way.
    if (file != oldFile || column != tabular->ColumnNumber || delimiters != tabular->Delimiters ||
        multiple != tabular->TreatMultipleAsOne)
        FExperiment->RecordChanged();
    tabular->Filename = file;
    tabular->ColumnNumber = column;
    tabular->Delimiters = delimiters;
    tabular->TreatMultipleAsOne = multiple;
    FilterPage(pgTabulars);
    // The selection returns to the same row, clamped to the last row, e.g. row 5 of a list that
    // now has 3 rows becomes row 2.
    FTabulars.Grid->setCurrentCell(std::min(row, FTabulars.Grid->rowCount() - 1), 0);
}

// A double click on a Graph & Table (3) or During simulation (4) cell flips that flag. Switching
// graph and table off also switches the run display off, and switching the run display on also
// switches graph and table on. At most kMaxShownDuringRun outputs of the whole experiment, listed
// or not, may be shown during the run.
void TfrmDefineExp::OutputDoubleClicked(int row, int column)
{
    if (column != 3 && column != 4) return;
    QTableWidget* grid = FOutputs.Grid;
    const QTableWidgetItem* cell = grid->item(row, column);
    // Placeholder rows have empty cells and are ignored.
    if (!cell || (cell->text() != kYes && cell->text() != kNo)) return;
    TExpOutput* output = FExperiment->ExpOutput.Find(grid->item(row, 1)->text());
    if (!output) return;
    // The new state is the opposite of the cell, so a "no" cell turns on.
    const bool on = cell->text() == kNo;
    if (column == 3) {
        if (output->ShowGraphOrTable == on) return;
        FExperiment->RecordChanged();
        output->ShowGraphOrTable = on;
        if (!on) output->ShowSimulation = false;
    } else {
        if (output->ShowSimulation == on) return;
        if (on) {
            int shown = 0;
            for (int i = 0; i < FExperiment->ExpOutput.Count(); ++i)
                if (FExperiment->ExpOutput[i]->ShowSimulation) ++shown;
            if (shown >= kMaxShownDuringRun) {
                WarningBox(this, QStringLiteral("It is impossible to select more than ") +
                                     QString::number(kMaxShownDuringRun) +
                                     QStringLiteral(" variables to show during simulation."));
                return;
            }
        }
        FExperiment->RecordChanged();
        output->ShowSimulation = on;
        if (on) output->ShowGraphOrTable = true;
    }
    // Both cells are rewritten because one flip may change the other flag; blocked signals keep
    // this from counting as an edit.
    const QSignalBlocker block(grid);
    grid->item(row, 3)->setText(output->ShowGraphOrTable ? kYes : kNo);
    grid->item(row, 4)->setText(output->ShowSimulation ? kYes : kNo);
}

// Sets graph and table for every row now listed, after the kind and search filters. Outputs shown
// during the run are skipped, so Off never clears graph and table beneath a run display. Example:
// with three listed outputs and one shown during the run, Off changes at most the other two.
void TfrmDefineExp::SetAllOutputs(bool on)
{
    QTableWidget* grid = FOutputs.Grid;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* item = grid->item(row, 1);
        TExpOutput* output = item ? FExperiment->ExpOutput.Find(item->text()) : nullptr;
        if (!output || output->ShowSimulation || output->ShowGraphOrTable == on) continue;
        FExperiment->RecordChanged();
        output->ShowGraphOrTable = on;
    }
    FilterPage(pgOutput);
}

// ---- Run options ----

void TfrmDefineExp::ChooseDriverType(int type)
{
    // Fills the method list with the drivers of the chosen type and reselects the one last used
    // for that type, or else the first. A type with no drivers is ignored. Example: choosing
    // variable step and then fixed step again brings back the fixed driver chosen before.
    const QStringList& drivers = type == 1 ? FixedStepDrivers : VarStepDrivers;
    if (drivers.isEmpty()) return;
    DriverType = type;
    cbMethod->clear();
    cbMethod->addItems(drivers);
    (type == 1 ? rbFixed : rbVariable)->setChecked(true);
    const qsizetype wanted = drivers.indexOf(type == 1 ? LastFixedDriver : LastVariableDriver);
    cbMethod->setCurrentIndex(wanted < 0 ? 0 : int(wanted));
    (type == 1 ? LastFixedDriver : LastVariableDriver) = cbMethod->currentText();
    // The step type and method are stored after the list is filled; each is recorded as a change
    // only when it differs.
    SetIfChanged(FExperiment->MTypeOfTimeStep, type);
    SetIfChanged(FExperiment->MMethod, cbMethod->currentText());
    ShowRunOptionFields();
}

void TfrmDefineExp::MethodChosen()
{
    // Stores the method the user picked and remembers it for the current step type.
    SetIfChanged(FExperiment->MMethod, cbMethod->currentText());
    (DriverType == 1 ? LastFixedDriver : LastVariableDriver) = cbMethod->currentText();
}

void TfrmDefineExp::ShowExpertFields()
{
    // Showing the expert fields is one-way, because the check box is hidden.
    FExpertShown = true;
    chkShowExpert->hide();
    grpExpertFields->show();
    pnlManualIni->setVisible(rbIniManual->isChecked());
    Field(QStringLiteral("max. error (abs.)"))->setFocus();
}

void TfrmDefineExp::IniStepChosen(int kind)
{
    // Kind 3 is the manual initial step. Its field is shown and, outside initialization, given the
    // focus.
    SetIfChanged(FExperiment->MIniStepType, kind);
    pnlManualIni->setVisible(kind == 3);
    if (kind == 3 && !Initializing) Field(QStringLiteral("initial integration step"))->setFocus();
}

// On a switch between duration and end time, the newly shown value is worked out from the other
// two when both are numbers. For example, start 10 and end 100 give duration "90", and start 10
// and duration 5 give end "15". Otherwise the stored value is kept.
void TfrmDefineExp::TimeSettingChosen(int setting)
{
    TExperiment& e = *FExperiment;
    SetIfChanged(e.MTimeSetting, setting);
    const bool numbers = IsValidFloat(e.MStartTime);
    if (setting == 0) {
        const QString duration = numbers && IsValidFloat(e.MEndTime)
                                     ? ShortestNumber(ToFloat(e.MEndTime) - ToFloat(e.MStartTime))
                                     : e.MDuration;
        SetIfChanged(e.MDuration, duration);
        // The field is written directly, so no leave handler runs for it.
        Field(QStringLiteral("simulation duration"))->setText(duration);
    } else {
        const QString end = numbers && IsValidFloat(e.MDuration)
                                ? ShortestNumber(ToFloat(e.MStartTime) + ToFloat(e.MDuration))
                                : e.MEndTime;
        SetIfChanged(e.MEndTime, end);
        Field(QStringLiteral("simulation end time"))->setText(end);
    }
    ShowRunOptionFields();
    Field(setting == 0 ? QStringLiteral("simulation duration") : QStringLiteral("simulation end time"))->setFocus();
}

void TfrmDefineExp::OutputControlChosen(int code)
{
    // The focus goes to the first value field that the chosen control shows.
    SetIfChanged(FExperiment->OutputControlNr, code);
    ShowRunOptionFields();
    const char* first = code == 1 || code == 4 ? "output steps" : code == 2 ? "output interval (at steps)"
                                                                          : "output interval (forced)";
    Field(QString::fromLatin1(first))->setFocus();
}

// Runs when a run option field is left. The field's index in FFields gives the table entry, whose
// member pointer selects the stored text. A text that IsValidFloat rejects, or a value not above
// zero for a positive option (e.g. "0" for the duration), puts the stored text back and shows a
// warning; a start time of "-5" passes.
void TfrmDefineExp::NumericFieldLeft(QLineEdit* field)
{
    if (!FExperiment || Initializing) return;
    const qsizetype index = FFields.indexOf(field);
    if (index < 0) return;
    const TNumericField& option = kNumericFields[index];
    QString& stored = FExperiment->*option.Target;
    const QString text = field->text().trimmed();
    const QString label = QString::fromLatin1(option.Label);
    QString message;
    if (!IsValidFloat(text))
        message = QStringLiteral("Invalid numeric format for field ") + label;
    else if (option.Positive && ToFloat(text) <= 0)
        message = QStringLiteral("Value for field ") + label + QStringLiteral(" should be larger than zero.");
    if (!message.isEmpty()) {
        field->setText(stored);
        WarningBox(this, message + QStringLiteral("\r\nReverting to ") + stored);
        return;
    }
    // Only a valid text reaches the experiment, and it is recorded as a change only when it
    // differs.
    SetIfChanged(stored, text);
    // The fixed and the maximal step are the same value.
    if (index == 0) FFields[2]->setText(text);
    if (index == 2) FFields[0]->setText(text);
}

// ---- Window ----

void TfrmDefineExp::ReadCsv()
{
    // The working folder is set back to the user folder even when the dialog is canceled, since
    // this happens before the empty-name check.
    const QString file = QFileDialog::getOpenFileName(
        this, QStringLiteral("Read CSV"), RootContainer().UserDir(),
        QStringLiteral("Comma Separated Values (*.csv);;Text Files (*.txt);;All Files (*)"));
    QDir::setCurrent(RootContainer().UserDir());
    if (file.isEmpty()) return;
    QString error;
    // ReadCSV may return both an error and a result text, and each non-empty one is shown. The
    // state and parameter pages are rebuilt so the values read appear.
    const QString result = FExperiment->ReadCSV(file, error);
    if (!error.isEmpty()) ErrorBox(this, error);
    if (!result.isEmpty()) QMessageBox::information(this, QStringLiteral("Read CSV"), result);
    BuildPage(pgStates);
    BuildPage(pgParameters);
}

// Makes the focused field of this window store its pending text. Clearing the focus runs its leave
// handlers, processEvents delivers them, and the focus is then given back.
void TfrmDefineExp::ForceChange()
{
    // Leaving the field runs its leave handler, which stores its text.
    if (QWidget* focus = QApplication::focusWidget(); focus && isAncestorOf(focus)) {
        // QPointer turns null if the focused widget is deleted while events are processed, as a
        // closing cell editor may be, so the focus is only restored to a widget that still exists.
        QPointer<QWidget> field(focus);
        focus->clearFocus();  // a grid's cell editor commits its text and closes
        QApplication::processEvents();
        if (field) field->setFocus();
    }
}

// Sets the caption from the experiment file name, or "[New Experiment]" when there is none, and
// announces it through captionChanged. Once an experiment is loaded, it also refills the general
// page and keeps the current tab.
void TfrmDefineExp::ProcessChanges()
{
    const QString file = RootContainer().expFilename();
    const QString caption = QStringLiteral("Experiment definition - ") +
                            (file.isEmpty() ? QStringLiteral("[New Experiment]") : QFileInfo(file).fileName());
    setWindowTitle(caption);
    emit captionChanged(caption);
    if (FExperiment && !Initializing) {
        const int current = FPages->currentIndex();
        FillGeneral();
        FPages->setCurrentIndex(current);
    }
}

// Marks the close as requested and closes the frame around this window, if there is one, or else
// the window itself; closeEvent lets only such a close through.
void TfrmDefineExp::RequestClose()
{
    CloseRequested = true;
    if (QWidget* frame = parentWidget()) frame->close();
    else close();
}

void TfrmDefineExp::closeEvent(QCloseEvent* event)
{
    // Any other close is refused and passed on as cmdCloseExperiment, so the receiver of command
    // decides.
    if (!CloseRequested) {
        event->ignore();
        emit command(cmdCloseExperiment);
        return;
    }
    // Dropping the experiment makes the handlers that check FExperiment do nothing afterwards.
    FExperiment = nullptr;
    event->accept();
}

// Shows the tab named by Title, compared in upper case, and on a list page selects the row named
// CompName. An unknown title does nothing.
void TfrmDefineExp::GoToTabAndComponent(const QString& Title, const QString& CompName)
{
    const QStringList titles{"GENERAL", "STATEVAR", "PARAMETER", "TABULAR", "RUNCONTROL", "OUTPUT"};
    const qsizetype page = titles.indexOf(Title.toUpper());
    if (page < 0) return;
    FPages->setCurrentIndex(int(page));
    if (page == pgGeneral || page == pgRunOptions) return;
    TListPage& list = ListPage(TPage(page));
    const int nameColumn = page == pgOutput ? 1 : 0;
    // Every matching row is made current in turn, so the last match stays selected.
    const auto select = [&] {
        bool found = false;
        for (int row = 0; row < list.Grid->rowCount(); ++row)
            if (list.Grid->item(row, nameColumn) && list.Grid->item(row, nameColumn)->text() == CompName) {
                list.Grid->setCurrentCell(row, nameColumn);
                found = true;
            }
        return found;
    };
    // A name hidden by the search is looked for again with the search cleared, which refilters
    // through textChanged. If the name is still not listed, the old search text is put back.
    if (!select()) {
        const QString kept = list.Search->text();
        list.Search->clear();
        if (!select()) list.Search->setText(kept);
    }
    raise();
}
