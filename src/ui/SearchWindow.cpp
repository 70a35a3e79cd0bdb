// The search window over the model and experiment searches.
#include "ui/SearchWindow.h"

#include "ui/ChildWindowSupport.h"
#include "ui/ShowHelp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the left-to-right order of the type buttons. A hit whose type is not in this list has no
// button, and FillGrid always shows it.
const QStringList kTypes = {"G", "St", "Av", "Ps", "CP", "T", "Af", "Sp", "R"};

// The definition window's section for a hit of the experiment input search.
QString InputSection(const QString& type)
{
    if (type == u"G") return QStringLiteral("GENERAL");
    if (type == u"St") return QStringLiteral("STATEVAR");
    if (type == u"CP") return QStringLiteral("PARAMETER");
    if (type == u"T") return QStringLiteral("TABULAR");
    // Any type other than the four above, such as "R", goes to the RUNCONTROL section.
    return QStringLiteral("RUNCONTROL");
}

}  // namespace

TfrmSearch::TfrmSearch(QWidget* parent)
    : QWidget(parent),
      FText(new QLineEdit(this)),
      FName(new QCheckBox(QStringLiteral("&Name"), this)),
      FDescription(new QCheckBox(QStringLiteral("&Description"), this)),
      FUnit(new QCheckBox(QStringLiteral("&Unit"), this)),
      FFormulas(new QCheckBox(QStringLiteral("&Formulas"), this)),
      FValues(new QCheckBox(QStringLiteral("&Values"), this)),
      FOther(new QCheckBox(QStringLiteral("&Other"), this)),
      FWholeWords(new QCheckBox(QStringLiteral("&Whole words only"), this)),
      FGrid(new QTableWidget(this)),
      FGo(new QPushButton(QStringLiteral("&Go to selected"), this))
{
    SetHelpPage(this, QStringLiteral("SearchWindow.html"));  // F1 through the main window
    auto* search = new QPushButton(QStringLiteral("Sea&rch"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    search->setDefault(true);

    auto* textRow = new QHBoxLayout;
    textRow->addWidget(new QLabel(QStringLiteral("Search for:"), this));
    textRow->addWidget(FText, 1);
    textRow->addWidget(search);

    auto* options = new QGridLayout;
    options->addWidget(FName, 0, 0);
    options->addWidget(FDescription, 0, 1);
    options->addWidget(FUnit, 0, 2);
    options->addWidget(FFormulas, 0, 3);
    options->addWidget(FValues, 1, 0);
    options->addWidget(FOther, 1, 1);
    options->addWidget(FWholeWords, 1, 2, 1, 2);

    auto* types = new QHBoxLayout;
    types->addWidget(new QLabel(QStringLiteral("Show:"), this));
    for (const QString& type : kTypes) {
        auto* button = new QToolButton(this);
        button->setText(type);
        button->setCheckable(true);
        button->setChecked(true);
        button->setMinimumWidth(34);
        // Toggling a type button only refilters the hits already found; it does not run the search
        // again.
        connect(button, &QToolButton::toggled, this, &TfrmSearch::FillGrid);
        // The buttons are keyed by the same strings as TSearchHit::Type, which FillGrid and
        // UpdateEnabling rely on.
        FTypeButtons[type] = button;
        types->addWidget(button);
    }
    types->addStretch();

    FGrid->setColumnCount(4);
    FGrid->setHorizontalHeaderLabels({QStringLiteral("Tp"), QStringLiteral("Name"), QStringLiteral("Field"),
                                      QStringLiteral("Details")});
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FGrid->verticalHeader()->setVisible(false);
    FGrid->horizontalHeader()->setStretchLastSection(true);
    FGrid->setColumnWidth(0, 40);
    FGrid->setColumnWidth(1, 160);
    FGrid->setColumnWidth(2, 160);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FGo);
    buttons->addStretch();
    buttons->addWidget(help);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(textRow);
    layout->addLayout(options);
    layout->addLayout(types);
    layout->addWidget(FGrid, 1);
    layout->addLayout(buttons);
    resize(680, 460);

    // Only an explicit search unfreezes the window. ProcessChanges leaves a frozen window as it
    // is.
    connect(search, &QPushButton::clicked, this, [this] {
        FFrozen = false;
        Search();
    });
    // Enter in the text field clicks the Search button, so it also unfreezes.
    connect(FText, &QLineEdit::returnPressed, search, &QPushButton::click);
    connect(FGo, &QPushButton::clicked, this, &TfrmSearch::GoToSelected);
    // The double-click has already made the clicked row current, so GoToSelected can use
    // currentRow.
    connect(FGrid, &QTableWidget::cellDoubleClicked, this, [this] { GoToSelected(); });
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("SearchWindow.html")); });
}

int TfrmSearch::Tag() const
{
    // Any mode other than the two named ones maps to the output tag.
    switch (FMode) {
    case ModelSearch: return tagModelSearch;
    case ExpInputSearch: return tagExpInputSearch;
    default: return tagExpOutputSearch;
    }
}

QString TfrmSearch::Caption() const
{
    switch (FMode) {
    case ModelSearch: return QStringLiteral("Search in model");
    case ExpInputSearch: return QStringLiteral("Search in experiment inputs");
    default: return QStringLiteral("Search in experiment outputs");
    }
}

QCheckBox* TfrmSearch::Option(const QString& name) const
{
    // Matches a box's label with its '&' mnemonics removed, so "&Name" answers to "Name". In
    // output mode Init relabels two boxes, which then answer to "Graph and Table output" and
    // "During simulation". Returns null when no label matches.
    for (QCheckBox* box : {FName, FDescription, FUnit, FFormulas, FValues, FOther, FWholeWords}) {
        if (box->text().remove(u'&') == name) return box;
    }
    return nullptr;
}

void TfrmSearch::InitModel(const TModel* model, const TModelRights* rights, TNavigator navigator)
{
    FModel = model;
    FRights = rights;
    // Clearing the experiment means a later search reads only the model.
    FExperiment = nullptr;
    Init(ModelSearch, std::move(navigator));
}

void TfrmSearch::InitExpInput(const TExperiment* experiment, TNavigator navigator)
{
    FExperiment = experiment;
    // FRights is left as it is, but Search uses it only in model mode.
    FModel = nullptr;
    Init(ExpInputSearch, std::move(navigator));
}

void TfrmSearch::InitExpOutput(const TExperiment* experiment, TNavigator navigator)
{
    FExperiment = experiment;
    FModel = nullptr;
    Init(ExpOutputSearch, std::move(navigator));
}

// Sets the mode and the navigator, relabels the options, resets each box to the default for the
// mode, unfreezes the window and searches at once, so the grid is filled as soon as Init returns.
void TfrmSearch::Init(TMode mode, TNavigator navigator)
{
    FMode = mode;
    FNavigator = std::move(navigator);
    const bool output = mode == ExpOutputSearch;
    FValues->setText(output ? QStringLiteral("Graph and Table &output") : QStringLiteral("&Values"));
    FOther->setText(output ? QStringLiteral("During &simulation") : QStringLiteral("&Other"));
    // Formulas is offered only for the model search. Options also masks the box, so a value left
    // ticked from another mode has no effect.
    FFormulas->setVisible(mode == ModelSearch);
    FName->setChecked(true);
    FDescription->setChecked(true);
    FUnit->setChecked(false);
    FFormulas->setChecked(mode == ModelSearch);
    FValues->setChecked(mode != ModelSearch);
    FOther->setChecked(output);
    FFrozen = false;
    setWindowTitle(Caption());
    // Each title change is announced through captionChanged; Freeze and Search do the same.
    emit captionChanged(windowTitle());
    Search();
}

TSearchOptions TfrmSearch::Options() const
{
    TSearchOptions o;
    o.Name = FName->isChecked();
    o.Description = FDescription->isChecked();
    o.Unit = FUnit->isChecked();
    o.Formulas = FFormulas->isChecked() && FMode == ModelSearch;
    o.Values = FValues->isChecked();
    o.Other = FOther->isChecked();
    o.WholeWordsOnly = FWholeWords->isChecked();
    return o;
}

void TfrmSearch::Search()
{
    setWindowTitle(Caption());
    emit captionChanged(windowTitle());
    const QString text = FText->text();
    switch (FMode) {
    // Hits are recomputed from scratch. A null model or experiment gives an empty list rather than
    // a dereference.
    case ModelSearch: FHits = FModel ? SearchModel(*FModel, text, Options(), FRights) : QList<TSearchHit>(); break;
    case ExpInputSearch:
        FHits = FExperiment ? SearchExperimentInputs(*FExperiment, text, Options()) : QList<TSearchHit>();
        break;
    case ExpOutputSearch:
        FHits = FExperiment ? SearchExperimentOutputs(*FExperiment, text, Options()) : QList<TSearchHit>();
        break;
    }
    // Button enabling is refreshed before the grid is filled, but a disabled button keeps its
    // checked state, so the filter it sets still applies.
    UpdateEnabling();
    FillGrid();
}

void TfrmSearch::ProcessChanges()
{
    // A frozen window keeps its old hits when the model or experiment changes.
    if (!FFrozen) Search();
}

void TfrmSearch::Freeze()
{
    // Freezing keeps FHits and the grid as they are. Only the Search button or a new Init clears
    // the frozen state.
    FFrozen = true;
    setWindowTitle(Caption() + QStringLiteral(" [Frozen]"));
    emit captionChanged(windowTitle());
    UpdateEnabling();
}

void TfrmSearch::UpdateEnabling()
{
    // Which kinds each search can find.
    static const std::map<TMode, QStringList> enabled = {
        {ModelSearch, {"G", "St", "Av", "Ps", "CP", "T", "Af", "Sp"}},
        {ExpInputSearch, {"G", "St", "CP", "T", "R"}},
        {ExpOutputSearch, {"St", "Av", "Ps", "CP", "T", "Sp"}},
    };
    // A button is enabled only when the window is not frozen and the mode can find its type. For
    // example, in experiment-input mode "Av" is disabled.
    for (const auto& [type, button] : FTypeButtons) button->setEnabled(!FFrozen && enabled.at(FMode).contains(type));
    FGo->setEnabled(!FFrozen);
}

void TfrmSearch::FillGrid()
{
    FShownHits.clear();
    for (int i = 0; i < FHits.size(); ++i) {
        const auto button = FTypeButtons.find(FHits[i].Type);
        // A hit is shown when its type has no button or its button is checked.
        if (button == FTypeButtons.end() || button->second->isChecked()) FShownHits.append(i);
    }
    // At least one row is kept so the placeholder can appear. With three shown hits there are
    // three rows; with none there is one.
    FGrid->setRowCount(std::max<qsizetype>(1, FShownHits.size()));
    FGrid->clearContents();
    if (FShownHits.isEmpty()) {
        // The placeholder row has no entry in FShownHits, so GoToSelected rejects it through its
        // size check.
        FGrid->setItem(0, 3, new QTableWidgetItem(QStringLiteral("Nothing to show")));
        return;
    }
    for (int row = 0; row < FShownHits.size(); ++row) {
        const TSearchHit& hit = FHits[FShownHits[row]];
        const QString cells[] = {hit.Type, hit.Name, hit.Field, hit.Details};
        for (int column = 0; column < 4; ++column) FGrid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

void TfrmSearch::GoToSelected()
{
    const int row = FGrid->currentRow();
    // Nothing happens when the window is frozen, there is no navigator, no row is current, or the
    // current row is the placeholder.
    if (FFrozen || !FNavigator || row < 0 || row >= FShownHits.size()) return;
    const TSearchHit& hit = FHits[FShownHits[row]];
    switch (FMode) {
    // The model search passes an empty section and only the hit's name.
    case ModelSearch: FNavigator(QString(), hit.Name); break;
    case ExpInputSearch: FNavigator(InputSection(hit.Type), hit.Name); break;
    case ExpOutputSearch: FNavigator(QStringLiteral("OUTPUT"), hit.Name); break;
    }
}
