// The customizer's five pages and their rules.
#include "ui/Customizer.h"

#include "access/CustomModel.h"
#include "model/Model.h"
#include "model/ModelTypes.h"
#include "ui/DefineCategory.h"
#include "ui/GroupRights.h"
#include "ui/InstallCustom.h"
#include "ui/ShowHelp.h"
#include "util/Utilities.h"
#include "workspace/RootContainer.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The name of the built-in category. Rename, delete, add and remove all refuse it, and the
// category list hides it unless CategoryAllAvailable is set.
const QString kAll = QStringLiteral("All");
// The mark in a grid cell for a granted right, an offered method or a set per-component flag. An
// empty cell means "not set".
const QString kGranted = QStringLiteral("  #  ");
// First choice in each start-variable box. CopyBack skips boxes that show it.
const QString kNone = QStringLiteral("<none>");

// The rows of the rights page in mode 1, with their group numbers.
struct TGroupRow {
    const char* Caption;
    int Group;
};
// Row order differs from group numbers: row 2 shows group 4 and row 3 shows group 3. GroupOfRow
// maps a row to its group through this table.
constexpr TGroupRow kGroupRows[] = {{" State variables ", 1},     {" Auxiliary variables ", 2},
                                    {" Pseudo constants ", 4},    {" Constants & Parameters ", 3},
                                    {" Tabular variables ", 5},   {" Auxiliary functions ", 6},
                                    {" Special states ", 7}};

// The kind buttons of the categories page and the type codes they show.
struct TKindButton {
    const char* Caption;
    int TypeCode;
};
// The six kind buttons of the categories page. No entry has code 6, so components whose GroupIndex
// is 6 never appear in the component grid.
constexpr TKindButton kKindButtons[] = {{"St", 1}, {"Av", 2}, {"Ps", 4}, {"CP", 3}, {"T", 5}, {"Sp", 7}};

// Built once and shared by both notation boxes. The first entry stands for the model's own
// default.
const QStringList& Notations()
{
    static const QStringList notations{QStringLiteral("<default model>"), QStringLiteral("#"),
                                       QStringLiteral("#.#"),             QStringLiteral("#.##"),
                                       QStringLiteral("#.###"),           QStringLiteral("#.####"),
                                       QStringLiteral("0.00E+00"),        QStringLiteral("0.0E+00")};
    return notations;
}

// One caption per right column. A column's index is the bit index passed to TestBit and
// ToggledRight.
QStringList RightCaptions()
{
    return {QStringLiteral("Component\nvisible"), QStringLiteral("View\nattributes"),
            QStringLiteral("Edit text\nattributes"), QStringLiteral("Edit\nvalues"), QStringLiteral("Edit\nformulas"),
            QStringLiteral("Add/delete\ncomponents")};
}

// Makes a read-only grid cell. The only cells a user can type in are the plain items in column 1
// of the presentation grid.
QTableWidgetItem* Cell(const QString& text, bool centred = false)
{
    auto* item = new QTableWidgetItem(text);
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    if (centred) item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// Starts with no rows, whole-row selection, no row numbers and a stretched last column. RightsPage
// overrides several of these settings.
QTableWidget* NewGrid(const QStringList& headers)
{
    auto* grid = new QTableWidget(0, int(headers.size()));
    grid->setHorizontalHeaderLabels(headers);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->setVisible(false);
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

// Selects the notation when it is in the list. Otherwise it passes the notation to setEditText
// instead of selecting anything.
void SetNotationChoice(QComboBox* box, const QString& notation)
{
    const int index = box->findText(notation);
    if (index >= 0) {
        box->setCurrentIndex(index);
    } else {
        box->setEditText(notation);
    }
}

}  // namespace

// FFilling stays true while the pages are built, so the change handlers do not write widget set-up
// back into FCustom. CategoriesPage is built before PresentationPage, which is why ShowCategories
// checks FPresentationCategory before refreshing it.
TfrmCustoms::TfrmCustoms(TCustomModel& custom, QWidget* parent) : QDialog(parent), FCustom(custom), FPages(new QTabWidget)
{
    setWindowTitle(QStringLiteral("Customize model"));
    FFilling = true;
    FPages->addTab(GeneralPage(), QStringLiteral("General"));
    FPages->addTab(RightsPage(), QStringLiteral("Model rights"));
    FPages->addTab(RunOptionsPage(), QStringLiteral("Experiment: Run options"));
    FPages->addTab(CategoriesPage(), QStringLiteral("Categories"));
    FPages->addTab(PresentationPage(), QStringLiteral("Presentation"));
    FFilling = false;

    auto* buttons = new QDialogButtonBox;
    QPushButton* install = buttons->addButton(QStringLiteral("&Install..."), QDialogButtonBox::ActionRole);
    QPushButton* help = buttons->addButton(QDialogButtonBox::Help);
    help->setText(QStringLiteral("&Help..."));
    QPushButton* close = buttons->addButton(QDialogButtonBox::Close);
    close->setText(QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("Customizer.html")); });
    connect(install, &QPushButton::clicked, this, [this] {
        // Without a model, Install does nothing. Otherwise the widget values are copied back and
        // saved, and a save error stops the install before the install dialog opens.
        if (!FCustom.MyModel) return;
        CopyBack();
        // The installed copy ships the rights and names as they stand now, the typed custom name
        // included: they are saved first.
        const QString saveError = FCustom.Save(RootContainer().cstFilename());
        if (!saveError.isEmpty()) {
            QMessageBox::warning(this, windowTitle(), saveError);
            return;
        }
        TdlgInstallCustom dialog(*FCustom.MyModel, this);
        dialog.exec();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FPages, 1);
    layout->addWidget(buttons);
    resize(980, 640);

    // Asks for a category name, proposing the given text. Cancel returns an empty string, which
    // every caller treats as "no name".
    FAskName = [this](const QString& proposal) {
        TfrmDefineCategory dialog(proposal, this);
        return dialog.exec() == QDialog::Accepted ? dialog.CategoryName() : QString();
    };
}

// ---- General ----

QWidget* TfrmCustoms::GeneralPage()
{
    // The model box shows fixed labels. The customization fields reach FCustom only through
    // CopyBack, which runs on done or Install, not as the user types.
    auto* page = new QWidget;
    auto* model = new QGroupBox(QStringLiteral("Model"));
    auto* modelForm = new QFormLayout(model);
    modelForm->addRow(QStringLiteral("Name:"), new QLabel(FCustom.DefModelName));
    modelForm->addRow(QStringLiteral("Version:"), new QLabel(FCustom.DefModelVersion));
    modelForm->addRow(QStringLiteral("Saved:"), new QLabel(FCustom.DefModelDate));

    auto* customization = new QGroupBox(QStringLiteral("Customization"));
    auto* form = new QFormLayout(customization);
    FCustomName = new QLineEdit(FCustom.CustomName);
    FTargetGroup = new QLineEdit(FCustom.TargetGroup);
    FComment = new QPlainTextEdit(FCustom.Comment);
    auto* nameLabel = new QLabel(QStringLiteral("&Name: "));
    nameLabel->setBuddy(FCustomName);
    auto* groupLabel = new QLabel(QStringLiteral("&Target group: "));
    groupLabel->setBuddy(FTargetGroup);
    auto* commentLabel = new QLabel(QStringLiteral("C&omment: "));
    commentLabel->setBuddy(FComment);
    form->addRow(nameLabel, FCustomName);
    form->addRow(groupLabel, FTargetGroup);
    form->addRow(commentLabel, FComment);
    form->addRow(QStringLiteral("Created: "), new QLabel(FCustom.CustomDate));

    auto* layout = new QVBoxLayout(page);
    layout->addWidget(model);
    layout->addWidget(customization, 1);
    return page;
}

// ---- Model rights ----

QWidget* TfrmCustoms::RightsPage()
{
    auto* page = new QWidget;
    FDefaultRights = new QRadioButton(QStringLiteral("&Default model rights"));
    FGroupRights = new QRadioButton(QStringLiteral("Model rights per &group"));
    auto* choice = new QButtonGroup(page);
    choice->addButton(FDefaultRights);
    choice->addButton(FGroupRights);
    (FCustom.Privileges().ProtectionMode() == 1 ? FGroupRights : FDefaultRights)->setChecked(true);
    // toggled fires on both check and uncheck, so one handler sets mode 1 or 0 and redraws. The
    // initial setChecked runs before this connect, so building the page does not trigger it.
    connect(FGroupRights, &QRadioButton::toggled, this, [this](bool perGroup) {
        FCustom.Privileges().setProtectionMode(perGroup ? 1 : 0);
        ShowRights();
    });

    // Cells are selectable but not editable, and double-click is the only way to change a right.
    FRightsGrid = NewGrid({});
    FRightsGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
    FRightsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FRightsGrid->verticalHeader()->setVisible(true);
    FRightsGrid->horizontalHeader()->setStretchLastSection(false);
    connect(FRightsGrid, &QTableWidget::cellDoubleClicked, this, &TfrmCustoms::ToggleRight);

    auto* row = new QHBoxLayout;
    row->addWidget(FDefaultRights);
    row->addWidget(FGroupRights);
    row->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(row);
    layout->addWidget(FRightsGrid, 1);
    layout->addWidget(new QLabel(QStringLiteral(
        "Double-click a right to grant or withdraw it. Granting a right grants the rights before it; "
        "withdrawing one withdraws those after it.")));
    ShowRights();
    return page;
}

// Gives the group number of a rights row, or 0 for a row outside the table.
int TfrmCustoms::GroupOfRow(int row) const
{
    return row >= 0 && row < int(std::size(kGroupRows)) ? kGroupRows[row].Group : 0;
}

// Rebuilds the whole grid from FCustom on every change. Mode 0 has one "All groups" row with the
// model mask. Mode 1 has one row per entry of kGroupRows, plus a per-component column and a Change
// button column. clear() also drops the header labels, which is why they are set again here.
void TfrmCustoms::ShowRights()
{
    TPrivileges& privileges = FCustom.Privileges();
    const bool perGroup = privileges.ProtectionMode() == 1;
    QStringList headers = RightCaptions();
    if (perGroup) headers << QStringLiteral("Model rights per component") << QString();
    FRightsGrid->clear();
    FRightsGrid->setColumnCount(int(headers.size()));
    FRightsGrid->setHorizontalHeaderLabels(headers);
    FRightsGrid->setRowCount(perGroup ? int(std::size(kGroupRows)) : 1);
    QStringList rowCaptions;
    for (int row = 0; row < FRightsGrid->rowCount(); ++row) {
        // In per-group mode, a group that Privileges does not hold gives null, and its row then
        // shows the model-wide mask.
        const TPrivilegeGroup* group = perGroup ? privileges.Group(GroupOfRow(row)) : nullptr;
        const TRightsMask mask = group ? group->GroupProtection() : privileges.ModelProtection();
        rowCaptions << (perGroup ? QString::fromLatin1(kGroupRows[row].Caption) : QStringLiteral(" All groups "));
        for (int column = 0; column < kRightCount; ++column)
            FRightsGrid->setItem(row, column, Cell(TestBit(mask, column) ? kGranted : QString(), true));
        if (!perGroup) continue;
        FRightsGrid->setItem(row, kRightCount, Cell(group && group->ForAllComponents() ? kGranted : QString(), true));
        auto* change = new QPushButton(QStringLiteral("Change..."));
        connect(change, &QPushButton::clicked, this, [this, row] { ChangeComponents(row); });
        FRightsGrid->setCellWidget(row, kRightCount + 1, change);
    }
    FRightsGrid->setVerticalHeaderLabels(rowCaptions);
    QHeaderView* header = FRightsGrid->horizontalHeader();
    // Right columns share the width, and the two extra columns fit their contents.
    for (int column = 0; column < FRightsGrid->columnCount(); ++column)
        header->setSectionResizeMode(column, column < kRightCount ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

// ToggledRight computes the new mask for the clicked bit. In mode 1 the per-component column flips
// ForAllComponents, and the Change-button column changes nothing. Each path redraws the grid.
void TfrmCustoms::ToggleRight(int row, int column)
{
    TPrivileges& privileges = FCustom.Privileges();
    if (privileges.ProtectionMode() != 1) {
        privileges.setModelProtection(ToggledRight(privileges.ModelProtection(), column));
    } else if (TPrivilegeGroup* group = privileges.Group(GroupOfRow(row))) {
        if (column < kRightCount)
            group->setGroupProtection(ToggledRight(group->GroupProtection(), column));
        else if (column == kRightCount)
            group->setForAllComponents(!group->ForAllComponents());
    }
    ShowRights();
}

// Opens the per-component rights of a group only when that group's per-component flag is set.
// Otherwise it warns and returns.
void TfrmCustoms::ChangeComponents(int row)
{
    TPrivilegeGroup* group = FCustom.Privileges().Group(GroupOfRow(row));
    if (!group) return;
    if (!group->ForAllComponents()) {
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Field \"Model rights per component\" is not set,\r\nunable to change components"));
        return;
    }
    TfrmComponentRights dialog(*group, this);
    dialog.exec();
}

// ---- Run options ----

QWidget* TfrmCustoms::RunOptionsPage()
{
    // The six run fields are created in a fixed order, and CopyBack reads them back by the same
    // index: 0 start, 1 end, 2 step, 3 minimum step, 4 relative error, 5 absolute error.
    auto* page = new QWidget;
    auto* times = new QGroupBox(QStringLiteral("Run options"));
    auto* form = new QFormLayout(times);
    const QString values[] = {FCustom.DefStartTime, FCustom.DefEndTime,     FCustom.DefMaxStep,
                              FCustom.DefMinStep,   FCustom.DefMaxRelError, FCustom.DefMaxAbsError};
    const char* captions[] = {"&Start time:", "&End time:", "Time ste&p:", "&Minimum step:", "Maximum &relative error:",
                              "Maximum &absolute error:"};
    for (int i = 0; i < 6; ++i) {
        FRunFields[i] = new QLineEdit(values[i]);
        auto* label = new QLabel(QString::fromLatin1(captions[i]));
        label->setBuddy(FRunFields[i]);
        form->addRow(label, FRunFields[i]);
    }
    form->addRow(QStringLiteral("Time unit:"),
                 new QLabel(FCustom.DefModelTimeUnit.isEmpty() ? QStringLiteral("(none)") : FCustom.DefModelTimeUnit));

    auto* drivers = new QGroupBox(QStringLiteral("Integration methods"));
    auto* driverLayout = new QVBoxLayout(drivers);
    FDriverGrid = NewGrid({QStringLiteral("Method"), QStringLiteral("Step"), QStringLiteral("Offered")});
    FDriverGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click on any column of a row toggles that row's method.
    connect(FDriverGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ToggleDriver(row); });
    FDefaultMethod = new QComboBox;
    // Writes the default method as soon as the choice changes. Empty text, as when
    // FillDefaultMethods clears the box, is ignored, so clearing does not blank the stored
    // default.
    connect(FDefaultMethod, &QComboBox::currentTextChanged, this, [this](const QString& method) {
        if (!FFilling && !method.isEmpty()) FCustom.DefaultRunMethod = method;
    });
    auto* methodLabel = new QLabel(QStringLiteral("De&fault method:"));
    methodLabel->setBuddy(FDefaultMethod);
    driverLayout->addWidget(new QLabel(QStringLiteral("Double-click a method to offer it or not.")));
    driverLayout->addWidget(FDriverGrid);
    auto* methodRow = new QHBoxLayout;
    methodRow->addWidget(methodLabel);
    methodRow->addWidget(FDefaultMethod, 1);
    driverLayout->addLayout(methodRow);

    auto* variables = new QGroupBox(QStringLiteral("State variables shown at the start of a run"));
    auto* grid = new QGridLayout(variables);
    QStringList choices{kNone};
    QStringList states;
    if (const TModel* model = FCustom.MyModel)
        for (int i = 0; i < model->StateVars.Count(); ++i)
            if (!model->StateVars.Object(i)->IsComment()) states << model->StateVars.Name(i);
    choices << states;
    const QStringList preset = FCustom.DefaultVariables.isEmpty() ? states.mid(0, 6) : FCustom.DefaultVariables;
    for (int i = 0; i < 6; ++i) {
        FDefaultVars[i] = new QComboBox;
        FDefaultVars[i]->addItems(choices);
        const int index = FDefaultVars[i]->findText(preset.value(i), Qt::MatchFixedString);
        FDefaultVars[i]->setCurrentIndex(qMax(index, 0));
        auto* label = new QLabel(QStringLiteral("< &%1 >").arg(i + 1));
        label->setBuddy(FDefaultVars[i]);
        // Boxes 1 to 3 fill the first label/box column pair and boxes 4 to 6 the second. For
        // example, i = 4 goes to row 1, columns 2 and 3.
        grid->addWidget(label, i % 3, (i / 3) * 2);
        grid->addWidget(FDefaultVars[i], i % 3, (i / 3) * 2 + 1);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(times, 1);
    top->addWidget(drivers, 1);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(top);
    layout->addWidget(variables);
    layout->addStretch();
    ShowDrivers();
    return page;
}

// Lists every driver in driver-list order and marks the offered ones, then refills the
// default-method box, since the offered set may have changed.
void TfrmCustoms::ShowDrivers()
{
    FDriverGrid->setRowCount(DriverCount());
    for (int row = 0; row < DriverCount(); ++row) {
        const QString name = DriverName(row);
        FDriverGrid->setItem(row, 0, Cell(name));
        FDriverGrid->setItem(row, 1, Cell(DriverTypeToText(DriverTypeOfName(name))));
        FDriverGrid->setItem(row, 2, Cell(FCustom.RunMethods.contains(name) ? kGranted : QString(), true));
    }
    FDriverGrid->resizeColumnsToContents();
    FillDefaultMethods();
}

// Saves and restores FFilling instead of clearing it, because this also runs while the pages are
// being built. If the stored default is not among the offered methods, the first offered one is
// shown, and CopyBack will later store it as the default.
void TfrmCustoms::FillDefaultMethods()
{
    const bool filling = FFilling;
    FFilling = true;
    FDefaultMethod->clear();
    FDefaultMethod->addItems(FCustom.RunMethods);
    FDefaultMethod->setCurrentIndex(qMax(0, int(FCustom.RunMethods.indexOf(FCustom.DefaultRunMethod))));
    FFilling = filling;
}

// Refuses to withdraw the default method. Adding a method rebuilds the list in driver-list order:
// with drivers A, B, C and C offered, adding A gives A, C. Offered names that are not in the
// driver list are dropped by that rebuild.
void TfrmCustoms::ToggleDriver(int row)
{
    const QString name = DriverName(row);
    if (FCustom.RunMethods.contains(name)) {
        if (name == FCustom.DefaultRunMethod) {
            QMessageBox::warning(this, windowTitle(), QStringLiteral("Unable to unselect default method."));
            return;
        }
        FCustom.RunMethods.removeAll(name);
    } else {
        // The offered methods keep the order of the driver list.
        QStringList ordered;
        for (int i = 0; i < DriverCount(); ++i)
            if (FCustom.RunMethods.contains(DriverName(i)) || DriverName(i) == name) ordered << DriverName(i);
        FCustom.RunMethods = ordered;
    }
    ShowDrivers();
}

// ---- Categories ----

QWidget* TfrmCustoms::CategoriesPage()
{
    auto* page = new QWidget;
    FCategoryList = new QListWidget;
    FIncludeAll = new QCheckBox(QStringLiteral(" incl. category 'All' "));
    FIncludeAll->setChecked(FCustom.CategoryAllAvailable);
    // Showing or hiding "All" rebuilds the list. The selection is kept when it is still listed,
    // and otherwise moves to the first row.
    connect(FIncludeAll, &QCheckBox::toggled, this, [this](bool on) {
        FCustom.CategoryAllAvailable = on;
        ShowCategories();
    });
    FAvailable = new QCheckBox(QStringLiteral("Category a&vailable for input"));
    connect(FAvailable, &QCheckBox::toggled, this, [this](bool on) {
        // Stores the checkbox on the selected category, except while ShowCategoryComponents is
        // setting the box under FFilling.
        if (TCustomCategory* category = SelectedCategory(); category && !FFilling) category->AvailableForInput = on;
    });
    connect(FCategoryList, &QListWidget::currentRowChanged, this, [this] { ShowCategoryComponents(); });

    auto* categoryButtons = new QGridLayout;
    // Four buttons in a 2 by 2 grid: i / 2 gives the row and i % 2 the column.
    const std::pair<const char*, void (TfrmCustoms::*)()> actions[] = {{"&New...", &TfrmCustoms::NewCategory},
                                                                       {"&Rename...", &TfrmCustoms::RenameCategory},
                                                                       {"De&lete", &TfrmCustoms::DeleteCategory},
                                                                       {"&Copy...", &TfrmCustoms::CopyCategory}};
    int i = 0;
    for (const auto& [caption, action] : actions) {
        auto* button = new QPushButton(QString::fromLatin1(caption));
        connect(button, &QPushButton::clicked, this, action);
        categoryButtons->addWidget(button, i / 2, i % 2);
        ++i;
    }
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Categories")));
    left->addWidget(FCategoryList, 1);
    left->addWidget(FIncludeAll);
    left->addLayout(categoryButtons);
    left->addWidget(FAvailable);

    FCategoryComponents = new QListWidget;
    auto* middle = new QVBoxLayout;
    middle->addWidget(new QLabel(QStringLiteral("Components of the category")));
    middle->addWidget(FCategoryComponents, 1);

    auto* moves = new QVBoxLayout;
    auto* add = new QPushButton(QStringLiteral("< &Add"));
    auto* remove = new QPushButton(QStringLiteral("Re&move >"));
    connect(add, &QPushButton::clicked, this, &TfrmCustoms::AddToCategory);
    connect(remove, &QPushButton::clicked, this, &TfrmCustoms::RemoveFromCategory);
    moves->addStretch();
    moves->addWidget(add);
    moves->addWidget(remove);
    moves->addStretch();

    auto* kinds = new QHBoxLayout;
    // Every kind button starts checked, so every listed kind is shown at first.
    for (int k = 0; k < 6; ++k) {
        FKindButtons[k] = new QPushButton(QString::fromLatin1(kKindButtons[k].Caption));
        FKindButtons[k]->setCheckable(true);
        FKindButtons[k]->setChecked(true);
        FKindButtons[k]->setMaximumWidth(48);
        connect(FKindButtons[k], &QPushButton::toggled, this, [this] { ShowComponents(); });
        kinds->addWidget(FKindButtons[k]);
    }
    kinds->addStretch();
    FOnlyUncategorized = new QCheckBox(QStringLiteral("&Only uncategorized components"));
    connect(FOnlyUncategorized, &QCheckBox::toggled, this, [this] { ShowComponents(); });
    FComponentGrid = NewGrid({QStringLiteral("Component"), QStringLiteral("Kind"), QStringLiteral("Unit")});
    FComponentGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double-click makes the row current first, so AddToCategory adds the row that was clicked.
    connect(FComponentGrid, &QTableWidget::cellDoubleClicked, this, [this] { AddToCategory(); });
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("Model components")));
    right->addLayout(kinds);
    right->addWidget(FOnlyUncategorized);
    right->addWidget(FComponentGrid, 1);

    auto* layout = new QHBoxLayout(page);
    layout->addLayout(left, 2);
    layout->addLayout(middle, 2);
    layout->addLayout(moves);
    layout->addLayout(right, 3);
    ShowCategories();
    ShowComponents();
    return page;
}

// Looks the category up by the text of the current list item. Returns null when nothing is
// selected or no category has that name.
TCustomCategory* TfrmCustoms::SelectedCategory() const
{
    const QListWidgetItem* item = FCategoryList->currentItem();
    return item ? FCustom.FindCategory(item->text()) : nullptr;
}

// An explicit select name wins. Otherwise the current name is kept, and if neither is found, row 0
// is selected. With an empty list nothing is selected and SelectedCategory is null. The
// presentation page is refreshed too, since category names may have changed.
void TfrmCustoms::ShowCategories(const QString& select)
{
    const QString keep = select.isEmpty() && FCategoryList->currentItem() ? FCategoryList->currentItem()->text() : select;
    const bool filling = FFilling;
    FFilling = true;
    FCategoryList->clear();
    for (int i = 0; i < FCustom.CategoryCount(); ++i) {
        const QString name = FCustom.Category(i)->Name;
        if (name == kAll && !FCustom.CategoryAllAvailable) continue;
        FCategoryList->addItem(name);
    }
    const QList<QListWidgetItem*> found = FCategoryList->findItems(keep, Qt::MatchExactly);
    FCategoryList->setCurrentRow(found.isEmpty() ? 0 : FCategoryList->row(found.first()));
    FFilling = filling;
    ShowCategoryComponents();
    if (FPresentationCategory) ShowPresentation();
}

// A component is shown when its GroupIndex matches any checked kind button. With "only
// uncategorized" set, components already in a category are left out.
void TfrmCustoms::ShowComponents()
{
    FComponentGrid->setRowCount(0);
    for (int i = 0; i < FCustom.AllVariables.Count(); ++i) {
        const TOutputComponent* output = FCustom.AllVariables.Object(i);
        bool shown = false;
        for (int k = 0; k < 6; ++k)
            if (FKindButtons[k]->isChecked() && kKindButtons[k].TypeCode == output->GroupIndex) shown = true;
        if (!shown || (FOnlyUncategorized->isChecked() && FCustom.Categorized(output->ModelName))) continue;
        const int row = FComponentGrid->rowCount();
        FComponentGrid->insertRow(row);
        FComponentGrid->setItem(row, 0, Cell(output->ModelName));
        FComponentGrid->setItem(row, 1, Cell(TypeCodeAbbreviation(output->GroupIndex)));
        FComponentGrid->setItem(row, 2, Cell(output->UnitStr));
    }
    FComponentGrid->resizeColumnsToContents();
}

// The availability box is set under FFilling so its handler does not write the shown value back.
// The box is disabled when no category is selected.
void TfrmCustoms::ShowCategoryComponents()
{
    FCategoryComponents->clear();
    const TCustomCategory* category = SelectedCategory();
    const bool filling = FFilling;
    FFilling = true;
    FAvailable->setEnabled(category != nullptr);
    FAvailable->setChecked(category && category->AvailableForInput);
    FFilling = filling;
    if (category) FCategoryComponents->addItems(category->ComponentList);
}

// Beeps instead of adding to "All" or adding a name the category already holds, compared
// case-insensitively. The component grid is redrawn because "only uncategorized" may now hide the
// component.
void TfrmCustoms::AddToCategory()
{
    TCustomCategory* category = SelectedCategory();
    const int row = FComponentGrid->currentRow();
    if (!category || row < 0) return;
    const QString name = FComponentGrid->item(row, 0)->text();
    if (category->Name == kAll || category->ComponentList.contains(name, Qt::CaseInsensitive)) {
        QApplication::beep();
        return;
    }
    category->ComponentList.append(name);
    ShowCategoryComponents();
    ShowComponents();
}

// The name is removed by its exact text, case-sensitively. "All" is refused with a beep.
void TfrmCustoms::RemoveFromCategory()
{
    TCustomCategory* category = SelectedCategory();
    const QListWidgetItem* item = FCategoryComponents->currentItem();
    if (!category || !item) return;
    if (category->Name == kAll) {
        QApplication::beep();
        return;
    }
    category->ComponentList.removeAll(item->text());
    ShowCategoryComponents();
    ShowComponents();
}

// A name for a new, copied or renamed category; empty when none was given or it is in use.
static QString UsableName(const TCustomModel& custom, const QString& name)
{
    if (name.isEmpty()) return QString();
    for (int i = 0; i < custom.CategoryCount(); ++i)
        if (custom.Category(i)->Name.compare(name, Qt::CaseInsensitive) == 0) return QString();
    return name;
}

// A new category starts with the default notation, no components, and available for input.
void TfrmCustoms::NewCategory()
{
    const QString name = UsableName(FCustom, FAskName(QString()));
    if (name.isEmpty()) return;
    FCustom.AddCategory(name, DefaultCategoryNotation(), {}, true);
    ShowCategories(name);
}

void TfrmCustoms::RenameCategory()
{
    TCustomCategory* category = SelectedCategory();
    if (!category || category->Name == kAll) return;
    const QString name = UsableName(FCustom, FAskName(category->Name));
    if (name.isEmpty()) return;
    category->Name = name;
    ShowCategories(name);
}

// Asks for confirmation first. The component grid is redrawn afterwards because the deleted
// category's components may now count as uncategorized.
void TfrmCustoms::DeleteCategory()
{
    TCustomCategory* category = SelectedCategory();
    if (!category || category->Name == kAll) return;
    if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete this category?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    FCustom.DeleteCategory(FCustom.CategoryIndex(category->Name));
    ShowCategories();
    ShowComponents();
}

// Proposes the old name with "_2" appended and copies notation, components and availability. "All"
// may be copied; the copy is an ordinary category.
void TfrmCustoms::CopyCategory()
{
    const TCustomCategory* category = SelectedCategory();
    if (!category) return;
    const QString name = UsableName(FCustom, FAskName(category->Name + QStringLiteral("_2")));
    if (name.isEmpty()) return;
    FCustom.AddCategory(name, category->Notation, category->ComponentList, category->AvailableForInput);
    ShowCategories(name);
}

// ---- Presentation ----

QWidget* TfrmCustoms::PresentationPage()
{
    // An empty model notation is shown as the first entry, the model default.
    auto* page = new QWidget;
    FPresentationCategory = new QComboBox;
    FCategoryNotation = new QComboBox;
    FModelNotation = new QComboBox;
    FCategoryNotation->addItems(Notations());
    FModelNotation->addItems(Notations());
    SetNotationChoice(FModelNotation, FCustom.DefModelNotation.isEmpty() ? Notations().first() : FCustom.DefModelNotation);
    FPresentationGrid = NewGrid({QStringLiteral("Model name"), QStringLiteral("Name in experiments"), QStringLiteral("Notation")});

    // Picking another category rebuilds the grid. Changes made while ShowPresentation refills the
    // box are ignored.
    connect(FPresentationCategory, &QComboBox::currentTextChanged, this, [this] {
        if (!FFilling) ShowPresentation();
    });
    // Stores the notation on the category shown in the presentation box, then warns through
    // NotationChanged.
    connect(FCategoryNotation, &QComboBox::currentTextChanged, this, [this](const QString& notation) {
        if (FFilling) return;
        if (TCustomCategory* category = FCustom.FindCategory(FPresentationCategory->currentText()))
            category->Notation = notation;
        NotationChanged();
    });
    connect(FModelNotation, &QComboBox::currentTextChanged, this, [this](const QString& notation) {
        if (FFilling) return;
        FCustom.DefModelNotation = notation;
        NotationChanged();
    });
    // Only column 1 holds editable items. The edit is stored on the AllVariables entry named in
    // column 0, and a name not found there is ignored. ShowPresentation fills the grid under
    // FFilling, so filling does not write back.
    connect(FPresentationGrid, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (FFilling || column != 1) return;
        if (TOutputComponent* output = FCustom.AllVariables.Find(FPresentationGrid->item(row, 0)->text()))
            output->ExpName = FPresentationGrid->item(row, 1)->text();  // stored as typed
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Category:"), FPresentationCategory);
    form->addRow(QStringLiteral("Category &notation:"), FCategoryNotation);
    form->addRow(QStringLiteral("Model no&tation:"), FModelNotation);
    auto* layout = new QVBoxLayout(page);
    layout->addLayout(form);
    layout->addWidget(FPresentationGrid, 1);
    ShowPresentation();
    return page;
}

// Lists every category, "All" included whatever CategoryAllAvailable says, and keeps the current
// name when it is still present. A listed component missing from AllVariables shows empty name and
// notation cells.
void TfrmCustoms::ShowPresentation()
{
    const bool filling = FFilling;
    FFilling = true;
    const QString current = FPresentationCategory->currentText();
    FPresentationCategory->clear();
    for (int i = 0; i < FCustom.CategoryCount(); ++i) FPresentationCategory->addItem(FCustom.Category(i)->Name);
    FPresentationCategory->setCurrentIndex(qMax(0, FPresentationCategory->findText(current)));
    const TCustomCategory* category = FCustom.FindCategory(FPresentationCategory->currentText());
    FPresentationGrid->setRowCount(0);
    if (category) {
        // Runs under FFilling, so showing a category's notation raises no warning.
        SetNotationChoice(FCategoryNotation, category->Notation);
        for (const QString& name : category->ComponentList) {
            const TOutputComponent* output = FCustom.AllVariables.Find(name);
            const int row = FPresentationGrid->rowCount();
            FPresentationGrid->insertRow(row);
            FPresentationGrid->setItem(row, 0, Cell(name));
            FPresentationGrid->setItem(row, 1, new QTableWidgetItem(output ? output->ExpName : QString()));
            FPresentationGrid->setItem(row, 2, Cell(output ? output->Notation : QString()));
        }
    }
    FPresentationGrid->resizeColumnsToContents();
    FFilling = filling;
}

void TfrmCustoms::NotationChanged()
{
    // Only warns; the notation is already stored by the handler that called it.
    QMessageBox::warning(this, windowTitle(), QStringLiteral("Notation not functional yet"));
}

// ---- Closing ----

void TfrmCustoms::CopyBack()
{
    // Copies the fields the other handlers do not store as they change: general texts, run fields,
    // default method and start variables.
    FCustom.CustomName = FCustomName->text();
    FCustom.TargetGroup = FTargetGroup->text();
    FCustom.Comment = FComment->toPlainText();
    FCustom.DefStartTime = FRunFields[0]->text();
    FCustom.DefEndTime = FRunFields[1]->text();
    FCustom.DefMaxStep = FRunFields[2]->text();
    FCustom.DefMinStep = FRunFields[3]->text();
    FCustom.DefMaxRelError = FRunFields[4]->text();
    FCustom.DefMaxAbsError = FRunFields[5]->text();
    // With no methods offered the box is empty, and the stored default is kept.
    if (!FDefaultMethod->currentText().isEmpty()) FCustom.DefaultRunMethod = FDefaultMethod->currentText();
    FCustom.DefaultVariables.clear();
    for (QComboBox* box : FDefaultVars)
        if (box->currentText() != kNone) FCustom.DefaultVariables << box->currentText();
}

// Every close passes through done, Close as accept and Escape as reject. So the widget values are
// copied back even when the dialog is rejected.
void TfrmCustoms::done(int result)
{
    CopyBack();
    QDialog::done(result);
}
