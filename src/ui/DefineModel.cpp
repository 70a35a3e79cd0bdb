// The model definition window.
#include "ui/DefineModel.h"

#include "access/ModelAccess.h"
#include "access/ModelRights.h"
#include "model/Model.h"
#include "ui/CommentDialog.h"
#include "ui/DefModComp.h"
#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"
#include "ui/ModelGeneral.h"
#include "ui/ModelLists.h"
#include "ui/TransferComp.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Text of one tab: Caption becomes the tab's label and Heading the title of the grid's third
// column. In a Qt tab label a double ampersand shows one literal ampersand instead of marking a
// shortcut letter.
struct TTabDesign {
    const char* Caption;
    const char* Heading;
};

// One tab per kind, in the order of the kind ordinals tpStateVar .. tpSpecStat.
constexpr TTabDesign kTabs[7] = {
    {"State variables", "Formula (d<var>/dt=)"},
    {"Auxiliary variables", "Formula (<var>=) -- time dependent"},
    {"Pseudo constants", "Formula (<var>=) -- time invariant"},
    {"Constants && Parameters", "Default value (+kind)"},
    {"Tabulars", "Properties"},
    {"Auxiliary functions", "Formula"},
    {"Special states", "Kind and properties"},
};

// Maps a tab index to its component kind by adding it to tpStateVar. This works only while the
// kinds are consecutive ordinals in kTabs order. Grid, Button and FillGrid go the other way with
// kind - tpStateVar. For example, tab 3 is tpStateVar + 3, the constants and parameters tab.
TComponentType KindOfTab(int tab)
{
    return static_cast<TComponentType>(tpStateVar + tab);
}

// The object name matters: Button() finds a command button by this name with findChild. The names
// given here ("append", "edit", ...) are therefore the command strings that callers pass to
// Button().
QPushButton* CommandButton(const QString& caption, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

}  // namespace

// Builds the header fields, the seven tabs and the black-box panel, which share a stacked widget,
// and then the window's actions. The final ProcessChanges sets the caption before any model is
// given; it shows "[New Model]" while the bundle file name is empty.
TfrmDefineMod::TfrmDefineMod(QWidget* parent)
    : QWidget(parent),
      FUndo(new QUndoStack(this)),
      FName(new QLineEdit(this)),
      FVersion(new QLineEdit(this)),
      FDate(new QLabel(this)),
      FTimeUnit(new QLineEdit(this)),
      FGeneral(new QPushButton(QStringLiteral("&General..."), this)),
      FHelp(new QPushButton(QStringLiteral("&Help"), this)),
      FPages(new QStackedWidget(this)),
      FTabs(new QTabWidget(this)),
      FBlackBoxPanel(new QWidget(this))
{
    // Display only: the general data are changed through the general-data dialog.
    for (QLineEdit* field : {FName, FVersion, FTimeUnit}) field->setEnabled(false);
    FGeneral->setObjectName(QStringLiteral("btnGeneral"));
    connect(FGeneral, &QPushButton::clicked, this, [this] { EditGeneral(); });
    // HelpPageOf is read when the button is clicked, so the button follows whichever page Refresh
    // last registered: black-box or model definition.
    connect(FHelp, &QPushButton::clicked, this, [this] { ShowHelpPage(this, HelpPageOf(this)); });

    auto* general = new QGridLayout;
    // The buddy lets the label's & shortcut letter move focus to its field.
    auto label = [this](const QString& caption, QWidget* buddy) {
        auto* result = new QLabel(caption, this);
        result->setBuddy(buddy);
        return result;
    };
    general->addWidget(label(QStringLiteral("&Name:"), FName), 0, 0);
    general->addWidget(FName, 0, 1);
    general->addWidget(label(QStringLiteral("&Version:"), FVersion), 0, 2);
    general->addWidget(FVersion, 0, 3);
    general->addWidget(FGeneral, 0, 4);
    general->addWidget(label(QStringLiteral("Time &unit: "), FTimeUnit), 1, 0);
    general->addWidget(FTimeUnit, 1, 1);
    general->addWidget(new QLabel(QStringLiteral("Date:"), this), 1, 2);
    general->addWidget(FDate, 1, 3);
    general->addWidget(FHelp, 1, 4);
    // Columns 1 and 3 share the spare width 3:2, so the name field grows more than the version and
    // date fields.
    general->setColumnStretch(1, 3);
    general->setColumnStretch(3, 2);

    // Tabs are added in index order 0..6, so a tab's position equals its kTabs entry and its
    // KindOfTab offset.
    for (int tab = 0; tab < 7; ++tab) BuildTab(tab);
    // On each tab switch the general data and the grid of the newly shown kind are refilled. Qt
    // reports -1 when no tab is current, so that case refills nothing.
    connect(FTabs, &QTabWidget::currentChanged, this, [this](int tab) {
        ShowGeneralData();
        if (tab >= 0) FillGrid(KindOfTab(tab));
    });

    // autoFillBackground is needed for the palette's Window colour to paint the panel black behind
    // the white labels.
    FBlackBoxPanel->setAutoFillBackground(true);
    QPalette palette = FBlackBoxPanel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    FBlackBoxPanel->setPalette(palette);
    auto* blackBoxLayout = new QVBoxLayout(FBlackBoxPanel);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    // The loop takes each array slot by reference so it can store the label it creates there.
    // Refresh later writes the texts of slots 0 to 3.
    for (QLabel*& blackBoxLabel : FBlackBoxLabels) {
        blackBoxLabel = new QLabel(FBlackBoxPanel);
        blackBoxLabel->setFont(bold);
        blackBoxLabel->setAlignment(Qt::AlignCenter);
        blackBoxLayout->addWidget(blackBoxLabel);
    }
    // Stack page 0 is the tab widget and page 1 the black-box panel. Refresh chooses between them
    // with setCurrentWidget.
    FPages->addWidget(FTabs);
    FPages->addWidget(FBlackBoxPanel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(FPages, 1);

    // The window's shortcuts; the main window's menus carry Save and Print.
    FSaveAction = new QAction(QStringLiteral("&Save"), this);
    FPrintAction = new QAction(QStringLiteral("&Print..."), this);
    FModelHelpAction = new QAction(QStringLiteral("&Model help..."), this);
    // Model help stays disabled until SetHelpAvailable(true); Init turns it off again for every
    // new model.
    FModelHelpAction->setEnabled(false);
    // Save and print are only passed to the main window as signals, and never for a black-box
    // model.
    connect(FSaveAction, &QAction::triggered, this, [this] {
        if (!FIsBlackBox) emit saveRequested();
    });
    connect(FPrintAction, &QAction::triggered, this, [this] {
        if (!FIsBlackBox) emit printRequested();
    });
    // Ctrl+P prints the model while this window has the focus (graphs and tables print themselves).
    FPrintAction->setShortcut(QKeySequence::Print);
    // With this context the shortcut fires only while focus is inside this window. addAction is
    // what registers it with the window at all.
    FPrintAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(FPrintAction);
    connect(FModelHelpAction, &QAction::triggered, this, [this] {
        // Checks FHelpAvailable again, so a triggered action does nothing once
        // SetHelpAvailable(false) has run.
        if (FHelpAvailable) ShowHelpPage(this, QString());
    });
    resize(760, 460);
    ProcessChanges();
}

// Builds one tab: a read-only grid beside a column of command buttons. Changes are made only
// through the dialogs these buttons open.
void TfrmDefineMod::BuildTab(int tab)
{
    const TComponentType kind = KindOfTab(tab);
    auto* page = new QWidget(FTabs);
    page->setObjectName(QStringLiteral("page%1").arg(tab + 1));
    const bool withInitial = kind == tpStateVar;
    // The grid starts with one row, which FillGrid keeps as an empty placeholder when the kind has
    // no components. Only the state-variable grid gets a fourth "Initial value" column.
    auto* grid = new QTableWidget(1, withInitial ? 4 : 3, page);
    QStringList headers{QStringLiteral("Identity"), QStringLiteral("Unit"), QString::fromLatin1(kTabs[tab].Heading)};
    if (withInitial) headers << QStringLiteral("Initial value");
    grid->setHorizontalHeaderLabels(headers);
    grid->verticalHeader()->setVisible(false);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The event filter lets eventFilter turn Delete and Return/Enter on the grid into the Delete
    // and Edit commands.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnWidth(0, 132);
    grid->setColumnWidth(1, 81);
    grid->setColumnWidth(2, 291);
    // Only three-column grids stretch their last column. For state variables FillGrid sets the
    // width of column 2 itself.
    grid->horizontalHeader()->setStretchLastSection(!withInitial);
    grid->setWordWrap(false);
    grid->installEventFilter(this);

    // FTabsOfKind is indexed by tab, which is the same as kind - tpStateVar.
    TTab& controls = FTabsOfKind[tab];
    controls.Grid = grid;
    controls.Append = CommandButton(QStringLiteral("&Append..."), QStringLiteral("append"), page);
    controls.Insert = CommandButton(QStringLiteral("&Insert..."), QStringLiteral("insert"), page);
    controls.Edit = CommandButton(QStringLiteral("&Edit..."), QStringLiteral("edit"), page);
    controls.Delete = CommandButton(QStringLiteral("De&lete"), QStringLiteral("delete"), page);
    controls.Copy = CommandButton(QStringLiteral("&Copy..."), QStringLiteral("copy"), page);
    controls.Transfer = CommandButton(QStringLiteral("&Transfer..."), QStringLiteral("transfer"), page);
    controls.Comment = CommandButton(QStringLiteral("C&omment..."), QStringLiteral("comment"), page);
    controls.Up = new QToolButton(page);
    controls.Up->setArrowType(Qt::UpArrow);
    controls.Up->setObjectName(QStringLiteral("up"));
    controls.Up->setToolTip(QStringLiteral("Move up"));
    controls.Down = new QToolButton(page);
    controls.Down->setArrowType(Qt::DownArrow);
    controls.Down->setObjectName(QStringLiteral("down"));
    controls.Down->setToolTip(QStringLiteral("Move down"));
    // Each lambda captures its tab's kind by value, so a tab's buttons act only on that tab's
    // list.
    connect(controls.Append, &QPushButton::clicked, this, [this, kind] { Append(kind); });
    connect(controls.Insert, &QPushButton::clicked, this, [this, kind] { Insert(kind); });
    connect(controls.Edit, &QPushButton::clicked, this, [this, kind] { Edit(kind); });
    connect(controls.Delete, &QPushButton::clicked, this, [this, kind] { Delete(kind); });
    connect(controls.Copy, &QPushButton::clicked, this, [this, kind] { Copy(kind); });
    connect(controls.Transfer, &QPushButton::clicked, this, [this, kind] { Transfer(kind); });
    connect(controls.Comment, &QPushButton::clicked, this, [this, kind] { Comment(kind); });
    connect(controls.Up, &QToolButton::clicked, this, [this, kind] { MoveUp(kind); });
    connect(controls.Down, &QToolButton::clicked, this, [this, kind] { MoveDown(kind); });
    // A double click runs Edit, which works on the grid's current row, not on the clicked cell's
    // row and column.
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this, kind] { Edit(kind); });
    // Moving to another row re-evaluates the buttons against the rights for the newly selected
    // component.
    connect(grid, &QTableWidget::currentCellChanged, this, [this, kind] { UpdateButtons(kind); });

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {controls.Append, controls.Insert, controls.Edit, controls.Delete, controls.Copy,
                                controls.Transfer, controls.Comment})
        buttons->addWidget(button);
    auto* arrows = new QHBoxLayout;
    arrows->addWidget(controls.Up);
    arrows->addWidget(controls.Down);
    arrows->addStretch();
    buttons->addLayout(arrows);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(page);
    layout->addWidget(grid, 1);
    layout->addLayout(buttons);
    FTabs->addTab(page, QString::fromLatin1(kTabs[tab].Caption));
}

// Clears the undo stack, because its steps belong to the previous model. It then turns model help
// off and redraws everything for the new model.
void TfrmDefineMod::Init(TModel* someModel)
{
    FModel = someModel;
    FUndo->clear();
    SetHelpAvailable(false);
    Refresh();
    // If the tab index really changes, switching to the first tab also triggers the currentChanged
    // refill.
    if (FModel && !FIsBlackBox) FTabs->setCurrentIndex(0);
    // A model with an empty name opens the general-data dialog. The call is queued, so it runs
    // only after Init has returned to its caller.
    if (FModel && !FIsBlackBox && FModel->MName.isEmpty())
        QMetaObject::invokeMethod(this, [this] { if (FModel) EditGeneral(); }, Qt::QueuedConnection);
}

// Every editing command below creates its step first and keeps it for its whole body, even when it
// returns early. The step gets the undo stack, the model, the command text and a callback that
// calls Refresh.
TModelEditStep TfrmDefineMod::Step(const QString& text)
{
    return TModelEditStep(*FUndo, FModel, text, [this] { Refresh(); });
}

void TfrmDefineMod::SetHelpAvailable(bool available)
{
    FHelpAvailable = available;
    FModelHelpAction->setEnabled(available);
}

// Valid only for the seven kinds from tpStateVar on. The assertion catches other kinds in debug
// builds before the array index goes out of range.
QTableWidget* TfrmDefineMod::Grid(TComponentType kind) const
{
    Q_ASSERT(IsComponentType(kind) && "the model window lists the seven component kinds only");
    return FTabsOfKind[kind - tpStateVar].Grid;
}

// Searches the tab page of the kind for a child with that object name, for example
// Button(tpStateVar, "delete"). findChild returns nullptr when no child has the name. The names
// are those from CommandButton plus "up" and "down".
QAbstractButton* TfrmDefineMod::Button(TComponentType kind, const QString& command) const
{
    return FTabs->widget(kind - tpStateVar)->findChild<QAbstractButton*>(command);
}

// Recomputes the black-box flag; a null model counts as not black-box. Both header buttons are
// disabled without a model or for a black box.
void TfrmDefineMod::Refresh()
{
    FIsBlackBox = FModel && FModel->Blackbox();
    SetHelpPage(this, FIsBlackBox ? QStringLiteral("BlackBox.html") : QStringLiteral("ModelDefinition.html"));
    FGeneral->setEnabled(FModel && !FIsBlackBox);
    FHelp->setEnabled(FModel && !FIsBlackBox);
    ShowGeneralData();
    if (FIsBlackBox) {
        // FIsBlackBox is true only when a model is present, so FModel can be dereferenced here.
        FBlackBoxLabels[0]->setText(QStringLiteral("Black box model"));
        FBlackBoxLabels[1]->setText(FModel->MName);
        FBlackBoxLabels[2]->setText(QStringLiteral("version ") + FModel->MVer);
        FBlackBoxLabels[3]->setText(FModel->MDate);
        FPages->setCurrentWidget(FBlackBoxPanel);
    } else {
        FPages->setCurrentWidget(FTabs);
    }
    // All grids are refilled even for a black box or a null model. FillGrid then uses a count of 0
    // and leaves each grid with one empty row.
    for (int tab = 0; tab < 7; ++tab) FillGrid(KindOfTab(tab));
    ProcessChanges();
}

// Builds the caption from the bundle file's name without its directory, for example "Model
// definition - Crop.zmd". It is emitted as well as set, so the main window can show the same text.
void TfrmDefineMod::ProcessChanges()
{
    QString caption;
    if (FIsBlackBox) {
        caption = QStringLiteral("Black box model");
    } else {
        const QString bundle = RootContainer().zmdFilename();
        caption = QStringLiteral("Model definition - ") +
                  (bundle.isEmpty() ? QStringLiteral("[New Model]") : QFileInfo(bundle).fileName());
    }
    setWindowTitle(caption);
    emit captionChanged(caption);
}

// The flag is what lets closeEvent accept this one close.
void TfrmDefineMod::RequestClose()
{
    FCloseRequested = true;
    close();
}

void TfrmDefineMod::closeEvent(QCloseEvent* event)
{
    // An accepted close also drops the model pointer, so the window keeps no reference to a model
    // being closed.
    if (FCloseRequested) {
        FModel = nullptr;
        event->accept();
        return;
    }
    // Closing the window closes the model, with its save question, through the main window.
    event->ignore();
    // The signal is queued, so the main window handles it after this close event has finished and
    // been ignored.
    QMetaObject::invokeMethod(this, [this] { emit closeModelRequested(); }, Qt::QueuedConnection);
}

// Only key presses on one of the seven grids are taken: Delete deletes and Return/Enter edits that
// grid's current entry. Every other event, and other keys, go on to QWidget.
bool TfrmDefineMod::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int tab = 0; tab < 7; ++tab) {
            if (watched != FTabsOfKind[tab].Grid) continue;
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Delete) {
                Delete(KindOfTab(tab));
                return true;
            }
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Edit(KindOfTab(tab));
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Returns false without a warning when there is no model or it is a black box. An empty name opens
// the general-data dialog instead of looking anything up.
bool TfrmDefineMod::GotoComponent(const QString& name)
{
    if (!FModel || FIsBlackBox) return false;
    if (name.isEmpty()) {
        EditGeneral();
        return true;
    }
    int typeCode = 0;
    int index = -1;
    // FindVariable fills in the type code and the index within that kind's list.
    FModel->FindVariable(name, typeCode, index);
    if (typeCode >= tcStateVar && typeCode <= tcSpecStat) {
        const TComponentType kind = KindOfTypeCode(typeCode);
        FTabs->setCurrentIndex(kind - tpStateVar);
        if (index < 0) return true;  // a time name: its tab, no row
        // Selects the row, focuses the grid and opens the edit dialog on it at once.
        Grid(kind)->selectRow(index);
        Grid(kind)->setFocus();
        Edit(kind);
        return true;
    }
    // For a family, its index picks the entry that the general-data dialog shows.
    if (typeCode == tcFamily) {
        EditGeneral(index);
        return true;
    }
    ShowWarningBox(this, QStringLiteral("Component not found in model"));
    return false;
}

// Without a model all four fields are cleared.
void TfrmDefineMod::ShowGeneralData()
{
    FName->setText(FModel ? FModel->MName : QString());
    FVersion->setText(FModel ? FModel->MVer : QString());
    FDate->setText(FModel ? FModel->SaveDate : QString());
    FTimeUnit->setText(FModel ? FModel->MTimeUnit : QString());
}

// Without a rights object every right is granted. Otherwise the kind's privilege group and the
// name decide.
bool TfrmDefineMod::Granted(const QString& name, TComponentType kind, int right) const
{
    return !FRights || FRights->IsAvailable(name, PrivilegeGroupOfKind(kind), right);
}

// Remembers the current row first, because clearing the contents loses the selection.
void TfrmDefineMod::FillGrid(TComponentType kind)
{
    QTableWidget* grid = Grid(kind);
    const TTab& controls = FTabsOfKind[kind - tpStateVar];
    const int keepRow = grid->currentRow();
    // Spans are not removed by clearContents. An earlier comment row's span would otherwise cover
    // a new ordinary row.
    grid->clearSpans();
    grid->clearContents();
    const int count = FModel && !FIsBlackBox ? FModel->ComponentCount(kind) : 0;
    // At least one row is kept, so a current cell exists even for an empty list. Insert and
    // Comment then clamp to row 0.
    grid->setRowCount(qMax(1, count));
    for (int row = 0; row < count; ++row) {
        const TModelComponent* component = FModel->Component(kind, row);
        // A component without the visible right shows ProtectedCellText in every column, hiding
        // both its name and its formula.
        if (!Granted(component->Name, kind, RightVisible)) {
            for (int column = 0; column < grid->columnCount(); ++column)
                grid->setItem(row, column, new QTableWidgetItem(ProtectedCellText()));
            continue;
        }
        if (component->IsComment()) {
            // A comment line spans the row, in italics, as a heading between the components.
            auto* item = new QTableWidgetItem(CommentText(component->Name));
            QFont italic = grid->font();
            italic.setItalic(true);
            item->setFont(italic);
            item->setForeground(Qt::darkGreen);
            item->setToolTip(component->Name);
            grid->setItem(row, 0, item);
            grid->setSpan(row, 0, 1, grid->columnCount());
            continue;
        }
        grid->setItem(row, 0, new QTableWidgetItem(component->DisplayName()));
        grid->setItem(row, 1, new QTableWidgetItem(component->UnitStr));
        auto* summary = new QTableWidgetItem(component->SummaryString());
        summary->setToolTip(component->SummaryString());
        grid->setItem(row, 2, summary);
        if (kind == tpStateVar)
            grid->setItem(row, 3, new QTableWidgetItem(static_cast<const TStateVariable*>(component)->InitDefault));
    }
    // Names and units are shown in full.
    for (int column : {0, 1}) {
        grid->resizeColumnToContents(column);
        grid->setColumnWidth(column, qMax(grid->columnWidth(column) + 8, column == 0 ? 132 : 81));
    }
    // The formula column takes the width left after Identity, Unit and 130 for the initial values,
    // with a minimum of 291. For example, a grid 800 wide with columns of 132 and 81 gives 457.
    if (kind == tpStateVar) grid->setColumnWidth(2, qMax(291, grid->width() - grid->columnWidth(0) - grid->columnWidth(1) - 130));
    // These are starting states only: Up and Down need at least two rows. UpdateButtons below
    // refines them with the rights, but it returns early without a model or for a black box, and
    // the states from here then stay.
    const bool any = count > 0;
    controls.Edit->setEnabled(any);
    controls.Delete->setEnabled(any);
    controls.Copy->setEnabled(any);
    controls.Transfer->setEnabled(any);
    controls.Up->setEnabled(count >= 2);
    controls.Down->setEnabled(count >= 2);
    // After a delete the remembered row may lie past the new row count; the first row then becomes
    // current.
    if (keepRow >= 0 && keepRow < grid->rowCount()) grid->setCurrentCell(keepRow, 0);
    else grid->setCurrentCell(0, 0);
    UpdateButtons(kind);
}

// Edit is re-evaluated only when an entry is selected. The add right is checked for the kind as a
// whole, with an empty name.
void TfrmDefineMod::UpdateButtons(TComponentType kind)
{
    if (!FModel || FIsBlackBox) return;
    const TTab& controls = FTabsOfKind[kind - tpStateVar];
    const int entry = CurrentEntry(kind);
    const QString name = entry >= 0 ? FModel->Component(kind, entry)->Name : QString();
    if (entry >= 0) controls.Edit->setEnabled(Granted(name, kind, RightViewAttributes));
    const bool add = Granted(QString(), kind, RightAddComponents);
    controls.Append->setEnabled(add);
    controls.Insert->setEnabled(add);
    controls.Comment->setEnabled(add);
    controls.Delete->setEnabled(add && entry >= 0);
    // Copy and Transfer follow Delete's state from the line above. Names beginning with an
    // underscore switch them off as well: a selected "_x" leaves Delete enabled but not these two.
    const bool copyable = controls.Delete->isEnabled() && !name.startsWith(u'_');
    controls.Transfer->setEnabled(copyable);
    controls.Copy->setEnabled(copyable);
}

// Maps the grid row to a component index, or -1 if there is none. The empty placeholder row gives
// -1: current row 0 with a count of 0 fails the test.
int TfrmDefineMod::CurrentEntry(TComponentType kind) const
{
    if (!FModel || FIsBlackBox) return -1;
    const int row = Grid(kind)->currentRow();
    return row >= 0 && row < FModel->ComponentCount(kind) ? row : -1;
}

// Requires a model. It marks the model changed, redraws the kind's grid and selects the given row
// if that row exists.
void TfrmDefineMod::Changed(TComponentType kind, int selectRow)
{
    FModel->setChanged(true);
    FillGrid(kind);
    QTableWidget* grid = Grid(kind);
    if (selectRow >= 0 && selectRow < grid->rowCount()) {
        grid->setCurrentCell(selectRow, 0);
        grid->selectRow(selectRow);
    }
}

// RenameQuestion fills oldText and newText and returns the question to ask. An empty question ends
// this without asking.
void TfrmDefineMod::AskRename(const QString& oldName, const QString& oldLongName, const QString& newName,
                              const QString& newLongName)
{
    QString oldText;
    QString newText;
    const QString question = RenameQuestion(oldName, oldLongName, newName, newLongName, oldText, newText);
    if (question.isEmpty()) return;
    if (AskQuestion(this, question) == QMessageBox::Yes) {
        FModel->ChangeFormulas(oldText, newText);
        // Formulas on any tab can name the renamed component, so all seven grids are redrawn.
        for (int tab = 0; tab < 7; ++tab) FillGrid(KindOfTab(tab));
    }
}

// One dialog covers three modes. Edit writes into the existing component; copy and insert build a
// new component from the dialog's data. For insert the dialog starts without a component.
// Cancelling changes nothing.
void TfrmDefineMod::RunComponentDialog(TComponentType kind, int position, bool copy, bool insert)
{
    TfrmDefModComp dialog(this);
    const TModelComponent* shown = !insert ? FModel->Component(kind, position) : nullptr;
    dialog.SetData(shown, FModel, copy, FRights, kind);
    if (dialog.exec() != QDialog::Accepted) return;
    if (!insert && !copy) {
        TModelComponent* component = FModel->Component(kind, position);
        // The old names are captured before GetData overwrites them; AskRename needs both
        // versions.
        const QString oldName = component->Name;
        const QString oldLongName = component->LongName();
        dialog.GetData(*component);
        RenameEntry(*FModel, kind, position, component->Name);
        Changed(kind, position);
        AskRename(oldName, oldLongName, component->Name, component->LongName());
        return;
    }
    std::unique_ptr<TModelComponent> component = NewComponent(kind);
    dialog.GetData(*component);
    // A copy is placed just below its original, while an insert takes the given position. Append
    // passes the count, so its new entry goes at the end.
    const int at = copy ? position + 1 : position;
    InsertComponent(*FModel, at, std::move(component));
    Changed(kind, at);
}

void TfrmDefineMod::Append(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Add component"));
    if (!FModel || FIsBlackBox) return;
    // The add right is checked for the kind as a whole, with an empty name.
    if (!Granted(QString(), kind, RightAddComponents)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to add components"));
        return;
    }
    RunComponentDialog(kind, FModel->ComponentCount(kind), false, true);
}

void TfrmDefineMod::Insert(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Insert component"));
    if (!FModel || FIsBlackBox) return;
    if (!Granted(QString(), kind, RightAddComponents)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to add components"));
        return;
    }
    // qBound keeps the position between 0 and the count: a current row of -1 inserts at the top.
    const int row = qBound(0, Grid(kind)->currentRow(), FModel->ComponentCount(kind));
    RunComponentDialog(kind, row, false, true);
}

void TfrmDefineMod::Edit(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Change component"));
    const int entry = CurrentEntry(kind);
    if (entry < 0) return;
    TModelComponent* component = FModel->Component(kind, entry);
    // Viewing attributes is the only right needed to open the dialog.
    if (!Granted(component->Name, kind, RightViewAttributes)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to edit this component"));
        return;
    }
    // Comment lines get their own dialog, which is given the existing component.
    if (component->IsComment()) {
        TfrmComment dialog(this);
        dialog.Init(FModel, entry, kind, component);
        if (dialog.exec() == QDialog::Accepted) Changed(kind, entry);
        return;
    }
    RunComponentDialog(kind, entry, false, false);
}

void TfrmDefineMod::Delete(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Delete component"));
    const int entry = CurrentEntry(kind);
    if (entry < 0) return;
    const QString name = FModel->Component(kind, entry)->Name;
    if (!Granted(name, kind, RightDeleteCopyRename)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to delete this component"));
        return;
    }
    // The confirmation shows a comment's raw text and a component's display name.
    const QString shown = FModel->Component(kind, entry)->IsComment() ? name : FModel->Component(kind, entry)->DisplayName();
    if (AskQuestion(this, QStringLiteral("Delete component \"") + shown + QStringLiteral("\", Are you sure?")) !=
        QMessageBox::Yes)
        return;
    DeleteEntry(*FModel, kind, entry);
    // Selects the row that took the deleted one's place, or the new last row. For example,
    // deleting index 2 of 3 selects 1. Deleting the only entry gives -1, which Changed skips.
    Changed(kind, qMin(entry, FModel->ComponentCount(kind) - 1));
}

void TfrmDefineMod::Copy(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Copy component"));
    const int entry = CurrentEntry(kind);
    if (entry < 0) return;
    const TModelComponent* component = FModel->Component(kind, entry);
    if (!Granted(component->Name, kind, RightAddComponents)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to copy this component"));
        return;
    }
    // Comment lines are not copied, and no message is shown.
    if (component->IsComment()) return;
    RunComponentDialog(kind, entry, true, false);
}

// Two rights are checked: delete/rename on the source name, and add for the target kind. The
// component dialog opens on the source component but for the target kind.
void TfrmDefineMod::Transfer(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Transfer component"));
    const int entry = CurrentEntry(kind);
    if (entry < 0) return;
    TModelComponent* component = FModel->Component(kind, entry);
    const QString name = component->Name;
    if (!Granted(name, kind, RightDeleteCopyRename)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to transfer this component"));
        return;
    }
    if (component->IsComment()) return;
    TfrmTransferComp transfer(this);
    transfer.Init(name, TypeCodeOfKind(kind));
    if (transfer.exec() != QDialog::Accepted) return;
    const TComponentType target = KindOfTypeCode(transfer.ToType());
    if (!Granted(name, target, RightAddComponents)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to transfer this component"));
        return;
    }
    const QString oldLongName = component->LongName();
    TfrmDefModComp dialog(this);
    dialog.SetData(component, FModel, false, FRights, target);
    if (dialog.exec() != QDialog::Accepted) return;
    std::unique_ptr<TModelComponent> moved = NewComponent(target);
    dialog.GetData(*moved);
    // The source entry is removed before the target count is read. When the target kind is the
    // source kind, the new entry's index is then the reduced count.
    DeleteEntry(*FModel, kind, entry);
    // The source grid is redrawn here, because Changed below redraws only the target's grid.
    FillGrid(kind);
    const QString newName = moved->Name;
    const QString newLongName = moved->LongName();
    const int at = FModel->ComponentCount(target);
    InsertComponent(*FModel, at, std::move(moved));
    FTabs->setCurrentIndex(target - tpStateVar);
    Changed(target, at);
    AskRename(name, oldLongName, newName, newLongName);
}

void TfrmDefineMod::Comment(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Add comment"));
    if (!FModel || FIsBlackBox) return;
    if (!Granted(QString(), kind, RightAddComponents)) {
        ShowWarningBox(this, QStringLiteral("You don't have privileges to add components"));
        return;
    }
    const int row = qBound(0, Grid(kind)->currentRow(), FModel->ComponentCount(kind));
    TfrmComment dialog(this);
    dialog.Init(FModel, row, kind, nullptr);
    if (dialog.exec() == QDialog::Accepted) Changed(kind, row);
}

void TfrmDefineMod::MoveUp(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Move up"));
    const int entry = CurrentEntry(kind);
    // Nothing moves for the first row or when there is no entry (-1).
    if (entry <= 0) return;
    ExchangeEntries(*FModel, kind, entry, entry - 1);
    Changed(kind, entry - 1);
}

void TfrmDefineMod::MoveDown(TComponentType kind)
{
    const TModelEditStep step = Step(QStringLiteral("Move down"));
    const int entry = CurrentEntry(kind);
    // Nothing moves without an entry or for the last row; with 4 entries, entry 3 stays put.
    if (entry < 0 || entry >= FModel->ComponentCount(kind) - 1) return;
    ExchangeEntries(*FModel, kind, entry, entry + 1);
    Changed(kind, entry + 1);
}

// familyIndex picks the family the dialog shows, as given by GotoComponent. The model is marked
// changed only when the dialog is accepted.
void TfrmDefineMod::EditGeneral(int familyIndex)
{
    const TModelEditStep step = Step(QStringLiteral("Change general data"));
    if (!FModel || FIsBlackBox) return;
    TfrmModelGeneral dialog(this);
    dialog.Init(FModel, familyIndex);
    if (dialog.exec() == QDialog::Accepted) FModel->setChanged(true);
    ShowGeneralData();
    // Refresh recomputes the black-box state, every grid and the caption from the possibly changed
    // model.
    Refresh();
}
