// The model definition window, read-only cut.
#include "ui/DefineModel.h"

#include "model/Model.h"
#include "workspace/RootContainer.h"

#include <QFileInfo>
#include <QFont>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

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

TComponentType KindOfTab(int tab)
{
    return static_cast<TComponentType>(tpStateVar + tab);
}

}  // namespace

TfrmDefineMod::TfrmDefineMod(QWidget* parent)
    : QWidget(parent),
      FName(new QLineEdit(this)),
      FVersion(new QLineEdit(this)),
      FDate(new QLabel(this)),
      FTimeUnit(new QLineEdit(this)),
      FPages(new QStackedWidget(this)),
      FTabs(new QTabWidget(this)),
      FBlackBoxPanel(new QWidget(this))
{
    // Display only: the general data are changed through the general-data dialog.
    for (QLineEdit* field : {FName, FVersion, FTimeUnit}) field->setReadOnly(true);

    auto* general = new QFormLayout;
    general->addRow(QStringLiteral("&Name:"), FName);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(FVersion);
    versionRow->addWidget(new QLabel(QStringLiteral("Date:"), this));
    versionRow->addWidget(FDate, 1);
    auto* versionLabel = new QLabel(QStringLiteral("&Version:"), this);
    versionLabel->setBuddy(FVersion);
    general->addRow(versionLabel, versionRow);
    general->addRow(QStringLiteral("Time &unit: "), FTimeUnit);

    for (int tab = 0; tab < 7; ++tab) {
        auto* page = new QWidget(FTabs);
        auto* grid = new QTableWidget(0, 3, page);
        grid->setHorizontalHeaderLabels({QStringLiteral("Identity"), QStringLiteral("Unit"),
                                         QString::fromLatin1(kTabs[tab].Heading)});
        grid->verticalHeader()->setVisible(false);
        grid->verticalHeader()->setDefaultSectionSize(20);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
        grid->setColumnWidth(0, 132);
        grid->setColumnWidth(1, 81);
        grid->horizontalHeader()->setStretchLastSection(true);
        auto* layout = new QVBoxLayout(page);
        layout->addWidget(grid);
        FGrids[tab] = grid;
        FTabs->addTab(page, QString::fromLatin1(kTabs[tab].Caption));
    }

    FBlackBoxPanel->setAutoFillBackground(true);
    QPalette palette = FBlackBoxPanel->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, Qt::white);
    FBlackBoxPanel->setPalette(palette);
    auto* blackBoxLayout = new QVBoxLayout(FBlackBoxPanel);
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    for (QLabel*& label : FBlackBoxLabels) {
        label = new QLabel(FBlackBoxPanel);
        label->setFont(bold);
        label->setAlignment(Qt::AlignCenter);
        blackBoxLayout->addWidget(label);
    }
    FPages->addWidget(FTabs);
    FPages->addWidget(FBlackBoxPanel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(general);
    layout->addWidget(FPages, 1);
    resize(655, 420);
    ProcessChanges();
}

void TfrmDefineMod::Init(TModel* someModel)
{
    FModel = someModel;
    FHelpAvailable = false;
    Refresh();
}

QTableWidget* TfrmDefineMod::Grid(TComponentType kind) const
{
    Q_ASSERT(IsComponentType(kind) && "the model window lists the seven component kinds only");
    return FGrids[kind - tpStateVar];
}

void TfrmDefineMod::Refresh()
{
    FIsBlackBox = FModel && FModel->Blackbox();
    ShowGeneralData();
    if (FIsBlackBox) {
        FBlackBoxLabels[0]->setText(QStringLiteral("Black box model"));
        FBlackBoxLabels[1]->setText(FModel->MName);
        FBlackBoxLabels[2]->setText(QStringLiteral("version ") + FModel->MVer);
        FBlackBoxLabels[3]->setText(FModel->MDate);
        FPages->setCurrentWidget(FBlackBoxPanel);
    } else {
        FPages->setCurrentWidget(FTabs);
    }
    for (int tab = 0; tab < 7; ++tab) FillGrid(KindOfTab(tab));
    ProcessChanges();
}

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

bool TfrmDefineMod::GotoComponent(const QString& name)
{
    if (!FModel || FIsBlackBox) return false;
    for (int tab = 0; tab < 7; ++tab) {
        const TComponentType kind = KindOfTab(tab);
        for (int row = 0; row < FModel->ComponentCount(kind); ++row) {
            if (FModel->Component(kind, row)->Name.compare(name, Qt::CaseInsensitive) != 0) continue;
            FTabs->setCurrentIndex(tab);
            FGrids[tab]->selectRow(row);
            FGrids[tab]->setFocus();
            return true;
        }
    }
    return false;
}

void TfrmDefineMod::ShowGeneralData()
{
    FName->setText(FModel ? FModel->MName : QString());
    FVersion->setText(FModel ? FModel->MVer : QString());
    FDate->setText(FModel ? FModel->SaveDate : QString());
    FTimeUnit->setText(FModel ? FModel->MTimeUnit : QString());
}

void TfrmDefineMod::FillGrid(TComponentType kind)
{
    QTableWidget* grid = Grid(kind);
    grid->clearSpans();
    const int count = FModel && !FIsBlackBox ? FModel->ComponentCount(kind) : 0;
    grid->setRowCount(count);
    for (int row = 0; row < count; ++row) {
        const TModelComponent* component = FModel->Component(kind, row);
        if (component->IsComment()) {
            // A comment line spans the row, in italics, as a note between the components.
            auto* item = new QTableWidgetItem(CommentText(component->Name));
            QFont italic = grid->font();
            italic.setItalic(true);
            item->setFont(italic);
            item->setForeground(Qt::darkGreen);
            grid->setItem(row, 0, item);
            grid->setItem(row, 1, new QTableWidgetItem);
            grid->setItem(row, 2, new QTableWidgetItem);
            grid->setSpan(row, 0, 1, 3);
            continue;
        }
        grid->setItem(row, 0, new QTableWidgetItem(component->DisplayName()));
        grid->setItem(row, 1, new QTableWidgetItem(component->UnitStr));
        grid->setItem(row, 2, new QTableWidgetItem(component->SummaryString()));
    }
}
