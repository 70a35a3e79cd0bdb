// The output definition dialog.
#include "ui/SelectVariables.h"

#include "experiment/Experiment.h"
#include "ui/ChildWindowSupport.h"
#include "util/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Makes a read-only grid with single-row selection and no row headers. Its first column takes the
// spare width.
QTableWidget* NewGrid(const QStringList& headings)
{
    auto* grid = new QTableWidget(0, int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->verticalHeader()->hide();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    return grid;
}

// The padded texts shown in the Y2 column of the selected grid.
QString YesNo(bool value)
{
    return value ? QStringLiteral(" yes ") : QStringLiteral(" no ");
}

}  // namespace

TfrmSelecVars::TfrmSelecVars(QWidget* parent)
    : QDialog(parent),
      edtSearch(new QLineEdit),
      chkDescrToo(new QCheckBox(QStringLiteral(" &Also in descriptions"))),
      cbCategory(new QComboBox),
      grdAvailable(NewGrid({QStringLiteral("Name"), QStringLiteral("Unit")})),
      lblAvailableCount(new QLabel),
      btnAdd(new QPushButton(QStringLiteral("&Add >"))),
      btnAddAll(new QPushButton(QStringLiteral("Add a&ll >>"))),
      cbIndepVariable(new QComboBox),
      grdSelected(NewGrid({QStringLiteral("Name"), QStringLiteral("Show on Y2-axis?")})),
      lblSelectedCount(new QLabel),
      lblDescription(new QLabel),
      btnGraphOptions(new QPushButton(QStringLiteral("Graph &options >>"))),
      grpGraphOptions(new QGroupBox(QStringLiteral("Graph options")))
{
    setWindowTitle(QStringLiteral("Define output"));
    resize(760, 560);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));
    btnAddAll->setObjectName(QStringLiteral("btnAddAll"));
    auto* top = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("Sea&rch:"));
    searchLabel->setBuddy(edtSearch);
    auto* categoryLabel = new QLabel(QStringLiteral("Cate&gory:"));
    categoryLabel->setBuddy(cbCategory);
    top->addWidget(categoryLabel);
    top->addWidget(cbCategory, 1);
    top->addWidget(searchLabel);
    top->addWidget(edtSearch, 1);
    top->addWidget(chkDescrToo);

    auto* left = new QVBoxLayout;
    auto* availableLabel = new QLabel(QStringLiteral("A&vailable:"));
    availableLabel->setBuddy(grdAvailable);
    auto* availableHead = new QHBoxLayout;
    availableHead->addWidget(availableLabel);
    availableHead->addWidget(lblAvailableCount);
    availableHead->addStretch(1);
    left->addLayout(availableHead);
    left->addWidget(grdAvailable, 1);

    auto* middle = new QVBoxLayout;
    auto* btnDelete = new QPushButton(QStringLiteral("De&lete"));
    auto* btnClear = new QPushButton(QStringLiteral("&Clear"));
    auto* btnUp = new QPushButton(QStringLiteral("&Up"));
    auto* btnDown = new QPushButton(QStringLiteral("Do&wn"));
    middle->addStretch(1);
    for (QPushButton* button : {btnAdd, btnAddAll, btnDelete, btnClear, btnUp, btnDown}) middle->addWidget(button);
    middle->addStretch(1);

    auto* right = new QVBoxLayout;
    auto* indepLabel = new QLabel(QStringLiteral("&Independent variable:"));
    indepLabel->setBuddy(cbIndepVariable);
    right->addWidget(indepLabel);
    right->addWidget(cbIndepVariable);
    auto* selectedLabel = new QLabel(QStringLiteral("&Selected:"));
    selectedLabel->setBuddy(grdSelected);
    auto* selectedHead = new QHBoxLayout;
    selectedHead->addWidget(selectedLabel);
    selectedHead->addWidget(lblSelectedCount);
    selectedHead->addStretch(1);
    right->addLayout(selectedHead);
    right->addWidget(grdSelected, 1);

    auto* lists = new QHBoxLayout;
    lists->addLayout(left, 3);
    lists->addLayout(middle);
    lists->addLayout(right, 3);

    auto* options = new QGridLayout(grpGraphOptions);
    const char* axisNames[3] = {"&X-axis", "Y&1-axis", "Y&2-axis"};
    for (int i = 0; i < 3; ++i) {
        auto* name = new QLabel(QString::fromLatin1(axisNames[i]));
        // Each axis label's mnemonic focuses that axis's scale box. FAxes index 0 is X, 1 is Y1
        // and 2 is Y2, the same order Init and ApplySelection use.
        name->setBuddy(FAxes[i].Scale);
        options->addWidget(name, i, 0);
        FAxes[i].AddToGrid(options, i, 1);
    }
    // The options group stays hidden until the toggle button is pressed, and Init hides that
    // button outside graph mode.
    grpGraphOptions->hide();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnGraphOptions);
    bottom->addStretch(1);
    bottom->addWidget(buttons);

    lblDescription->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(lists, 1);
    layout->addWidget(lblDescription);
    layout->addWidget(grpGraphOptions);
    layout->addLayout(bottom);

    // The pointer to the virtual QDialog::accept dispatches to the override below, so OK applies
    // the selection before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] { ShowHelpPage(this, QStringLiteral("DefOutput.html")); });
    AddHelpShortcut(this, QStringLiteral("DefOutput.html"));
    // A new category rebuilds the cached available lists. Init blocks this signal while it fills
    // the combo box, then calls FillAvailable once itself.
    connect(cbCategory, &QComboBox::currentIndexChanged, this, &TfrmSelecVars::FillAvailable);
    // Typing refilters the cached lists without asking the experiment again.
    connect(edtSearch, &QLineEdit::textChanged, this, &TfrmSelecVars::Filter);
    connect(chkDescrToo, &QCheckBox::toggled, this, &TfrmSelecVars::Filter);
    connect(grdAvailable, &QTableWidget::currentCellChanged, this, [this](int row) {
        const QTableWidgetItem* item = grdAvailable->item(row, 0);
        // The description is found by name in AvailableNames; a row without an item gives an empty
        // description.
        const qsizetype index = item ? AvailableNames.indexOf(item->text()) : -1;
        lblDescription->setText(index < 0 ? QString() : AvailableDescrs[index]);
    });
    // Add and double-click append with unique set to false, so a name already selected is added
    // again.
    const auto addCurrent = [this] {
        const QTableWidgetItem* item = grdAvailable->item(grdAvailable->currentRow(), 0);
        if (item && !item->text().isEmpty()) AddSelected(item->text(), false);  // the empty filler row adds nothing
        ShowSelected();
    };
    connect(btnAdd, &QPushButton::clicked, this, addCurrent);
    connect(grdAvailable, &QTableWidget::cellDoubleClicked, this, addCurrent);
    // Adds every row the current filter shows, not every name in the category. With unique set to
    // true, names already selected move to the end of the list and the current independent
    // variable is skipped.
    connect(btnAddAll, &QPushButton::clicked, this, [this] {
        for (int row = 0; row < grdAvailable->rowCount(); ++row)
            if (const QTableWidgetItem* item = grdAvailable->item(row, 0); item && !item->text().isEmpty())
                AddSelected(item->text(), true);
        ShowSelected();
    });
    connect(btnDelete, &QPushButton::clicked, this, [this] {
        const int row = grdSelected->currentRow();
        // Grid rows follow FSelected by index because ShowSelected rebuilds the grid from it.
        if (row >= 0 && size_t(row) < FSelected.size()) FSelected.erase(FSelected.begin() + row);
        ShowSelected();
    });
    connect(grdSelected, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        if (row < 0 || size_t(row) >= FSelected.size()) return;
        // A double-click on a name removes it. In graph mode, a double-click on the Y2 column
        // flips ShowOnY2 instead.
        if (column == 0)
            FSelected.erase(FSelected.begin() + row);
        else if (GraphMode)
            FSelected[size_t(row)].ShowOnY2 = !FSelected[size_t(row)].ShowOnY2;
        ShowSelected();
    });
    connect(btnClear, &QPushButton::clicked, this, [this] {
        FSelected.clear();
        // Clearing also drops the pending backup, so a later change of the independent variable
        // does not bring the old one back.
        BackupIndepVar = false;
        ShowSelected();
    });
    connect(btnUp, &QPushButton::clicked, this, [this] {
        const int row = grdSelected->currentRow();
        if (row <= 0 || size_t(row) >= FSelected.size()) return;
        std::swap(FSelected[size_t(row) - 1], FSelected[size_t(row)]);
        ShowSelected();
        // ShowSelected keeps the old row index, so the current cell is moved to follow the moved
        // entry.
        grdSelected->setCurrentCell(row - 1, 0);
    });
    connect(btnDown, &QPushButton::clicked, this, [this] {
        const int row = grdSelected->currentRow();
        // The last row cannot move down, since row + 1 would be past the end.
        if (row < 0 || size_t(row) + 1 >= FSelected.size()) return;
        std::swap(FSelected[size_t(row)], FSelected[size_t(row) + 1]);
        ShowSelected();
        grdSelected->setCurrentCell(row + 1, 0);
    });
    // Runs on every text change of the combo box. Init blocks it while it refills the box.
    connect(cbIndepVariable, &QComboBox::currentTextChanged, this, &TfrmSelecVars::ChangeIndepVar);
    connect(btnGraphOptions, &QPushButton::clicked, this, [this] {
        const bool show = !grpGraphOptions->isVisible();
        grpGraphOptions->setVisible(show);
        btnGraphOptions->setText(show ? QStringLiteral("Graph &options <<") : QStringLiteral("Graph &options >>"));
    });
}

void TfrmSelecVars::Init(TExperiment* TheExperiment, TSelectedVars* TheVariables, bool WantGraph)
{
    FExperiment = TheExperiment;
    SelectionData = TheVariables;
    GraphMode = WantGraph;
    // The Y2 column exists only in graph mode.
    grdSelected->setColumnCount(GraphMode ? 2 : 1);
    if (GraphMode) grdSelected->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    const QSignalBlocker block(cbIndepVariable);
    cbIndepVariable->clear();
    for (int i = 0; i < FExperiment->ExpOutput.Count(); ++i) {
        const TExpOutput* output = FExperiment->ExpOutput[i];
        // Offers as independent variables the outputs that are shown in a graph or table, or whose
        // CompIndex is 0.
        if (output->ShowGraphOrTable || output->CompIndex == 0) cbIndepVariable->addItem(output->Name);
    }
    // "time" is always offered, and it goes first when it is missing.
    if (cbIndepVariable->findText(QStringLiteral("time")) < 0) cbIndepVariable->insertItem(0, QStringLiteral("time"));
    BackupIndepVar = false;
    CurrIndepVar = SelectionData->IndepVar();
    // A stored name that is not in the list gives -1, and max then picks index 0.
    cbIndepVariable->setCurrentIndex(std::max(0, cbIndepVariable->findText(CurrIndepVar)));
    FSelected.clear();
    // Stored dependent variables are used as they are. With none stored, the names from
    // FillSimulationVarNames are added in order with unique false, so the current independent
    // variable can be among them.
    if (SelectionData->NumDepVars() > 0) {
        FSelected = SelectionData->DepVars();
    } else {
        QStringList live;
        FExperiment->FillSimulationVarNames(live);
        for (const QString& name : live) AddSelected(name, false);
    }
    ShowSelected();
    {
        // Blocked so that FillAvailable runs only once, below, rather than also from the index
        // change.
        const QSignalBlocker blockCategory(cbCategory);
        cbCategory->clear();
        cbCategory->addItems(FExperiment->CategoriesOutput);
        cbCategory->setCurrentIndex(0);
    }
    FillAvailable();
    btnGraphOptions->setVisible(GraphMode);
    if (GraphMode) {
        TAxis* axes[3] = {&SelectionData->XAxis(), &SelectionData->Y1Axis(), &SelectionData->Y2Axis()};
        // The axis editors are loaded only in graph mode, and ApplySelection writes the axes back
        // only in that mode.
        for (int i = 0; i < 3; ++i) FAxes[i].Show(*axes[i]);
    }
}

void TfrmSelecVars::FillAvailable()
{
    AvailableNames.clear();
    AvailableDescrs.clear();
    AvailableUnits.clear();
    // The three lists stay index-aligned, which Filter and the description lookup rely on. Only
    // names for which SimShowGraphTable holds are cached. A category with no list, or no
    // experiment, leaves all three empty.
    if (const QStringList* members = FExperiment ? FExperiment->GetCategoryList(cbCategory->currentText()) : nullptr)
        for (const QString& name : *members)
            if (FExperiment->SimShowGraphTable(name)) {
                AvailableNames << name;
                AvailableDescrs << FExperiment->SimDescription(name);
                AvailableUnits << FExperiment->SimUnit(name);
            }
    Filter();
}

void TfrmSelecVars::Filter()
{
    const QString search = edtSearch->text();
    // The grid is rebuilt from scratch on every call.
    grdAvailable->setRowCount(0);
    for (int i = 0; i < AvailableNames.size(); ++i) {
        // A name is kept when ContainsText finds the search text in it, or in its description when
        // the description box is ticked.
        if (!ContainsText(search, AvailableNames[i]) && !(chkDescrToo->isChecked() && ContainsText(search, AvailableDescrs[i])))
            continue;
        const int row = grdAvailable->rowCount();
        grdAvailable->insertRow(row);
        grdAvailable->setItem(row, 0, new QTableWidgetItem(AvailableNames[i]));
        grdAvailable->setItem(row, 1, new QTableWidgetItem(AvailableUnits[i]));
    }
    lblAvailableCount->setText(QStringLiteral("(%1)").arg(grdAvailable->rowCount()));
    // The first row becomes current, so Add works at once and the description label updates.
    if (grdAvailable->rowCount() > 0) grdAvailable->setCurrentCell(0, 0);
}

void TfrmSelecVars::AddSelected(const QString& name, bool unique)
{
    // With unique set, every earlier entry of the name is removed first, so the name ends up once,
    // at the end.
    if (unique)
        FSelected.erase(std::remove_if(FSelected.begin(), FSelected.end(),
                                       [&](const TDependentVar& var) { return var.Name == name; }),
                        FSelected.end());
    // Adding the independent variable as a dependent cancels the pending backup, so ChangeIndepVar
    // will not add it a second time.
    if (name == CurrIndepVar && !unique) BackupIndepVar = false;
    // Only the unique path skips the independent variable. For example, with "time" as the
    // independent variable, Add appends "time" but Add all drops it.
    if (!(name == CurrIndepVar && unique)) FSelected.emplace_back(name);
}

void TfrmSelecVars::ShowSelected()
{
    // The previous current row is kept, clamped into the new range: with current row 4 and four
    // rows left after a delete, row 3 becomes current, and -1 becomes 0.
    const int current = grdSelected->currentRow();
    grdSelected->setRowCount(0);
    for (const TDependentVar& var : FSelected) {
        const int row = grdSelected->rowCount();
        grdSelected->insertRow(row);
        grdSelected->setItem(row, 0, new QTableWidgetItem(var.Name));
        if (GraphMode) grdSelected->setItem(row, 1, new QTableWidgetItem(YesNo(var.ShowOnY2)));
    }
    lblSelectedCount->setText(QStringLiteral("(%1)").arg(FSelected.size()));
    if (!FSelected.empty()) grdSelected->setCurrentCell(std::clamp(current, 0, int(FSelected.size()) - 1), 0);
}

void TfrmSelecVars::ChangeIndepVar()
{
    const QString name = cbIndepVariable->currentText();
    if (name == CurrIndepVar) return;
    // The previous independent variable goes back to the end of the list if the last change had
    // taken it out of the list. For example, with dependents [a, b] and "a" chosen, the list
    // becomes [b] and the backup is set; choosing "c" next makes it [b, a].
    if (BackupIndepVar) AddSelected(CurrIndepVar, false);
    BackupIndepVar = false;
    const size_t before = FSelected.size();
    FSelected.erase(std::remove_if(FSelected.begin(), FSelected.end(),
                                   [&](const TDependentVar& var) { return var.Name == name; }),
                    FSelected.end());
    // The backup is set only when the new independent variable was actually removed from the
    // dependents.
    if (FSelected.size() != before) BackupIndepVar = true;
    CurrIndepVar = name;
    ShowSelected();
    QComboBox* xScale = FAxes[0].Scale;
    // Unless the X scale is set to manual, it becomes fixed for "time" and automatic for any other
    // variable.
    if (xScale->currentIndex() != TAxis::kManual)
        xScale->setCurrentIndex(name == QLatin1String("time") ? TAxis::kFixed : TAxis::kAutomatic);
}

void TfrmSelecVars::accept()
{
    ApplySelection();
    QDialog::accept();
}

void TfrmSelecVars::ApplySelection()
{
    // SelectionData is written only here, from accept; until then every edit changes only the
    // dialog's own state.
    if (GraphMode) {
        TAxis* axes[3] = {&SelectionData->XAxis(), &SelectionData->Y1Axis(), &SelectionData->Y2Axis()};
        for (int i = 0; i < 3; ++i) FAxes[i].Apply(*axes[i]);
    }
    SelectionData->setIndepVar(CurrIndepVar);
    SelectionData->SetDepVars(FSelected);
}
