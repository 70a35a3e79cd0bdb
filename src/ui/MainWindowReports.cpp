// The main window's reports: the listing and search windows of the model and of the experiment,
// printing their listings, and showing a component they point at in its definition
// window. Part of TfrmMain (MainWindow.h).
#include "ui/MainWindow.h"

#include "experiment/Experiment.h"
#include "kernel/Kernel.h"
#include "model/Model.h"
#include "ui/ChildWindowSupport.h"
#include "ui/DefineExperiment.h"
#include "ui/DefineModel.h"
#include "ui/Listing.h"
#include "ui/PrintDialog.h"
#include "ui/SearchWindow.h"
#include "workspace/RootContainer.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

#include <algorithm>

namespace {

// A new child window gets a readable size, within the work area.
void FitChild(QMdiSubWindow* child, QSize wanted)
{
    // Shrinks each side to the viewport, never enlarging it. For example, 760 by 720 in a 1000 by
    // 600 viewport becomes 760 by 600.
    const QSize area = child->mdiArea()->viewport()->size();
    child->resize(std::min(wanted.width(), area.width()), std::min(wanted.height(), area.height()));
}

}  // namespace

// Needs FExpActions.HistExp[0], so CreateExperimentMenu must have run. The Model menu gets its
// commands appended. The four experiment actions are inserted in order before the first history
// entry, followed by a separator.
void TfrmMain::CreateReportCommands(QMenu* modelMenu, QMenu* experimentMenu)
{
    modelMenu->addSeparator();
    FActions.ModelListing = modelMenu->addAction(QStringLiteral("&Listing"), this, [this] { ShowListing(false); });
    FActions.ModelSearch = modelMenu->addAction(QStringLiteral("&Search..."), this,
                                                [this] { ShowSearch(TfrmSearch::ModelSearch); });
    FActions.ModelSearch->setShortcut(QKeySequence::Find);
    FActions.ModelPrint = modelMenu->addAction(QStringLiteral("&Print model..."), this, [this] { PrintModel(); });

    // Before the experiment history, after the experiment commands.
    QAction* history = FExpActions.HistExp[0];
    FActions.ExpListing = new QAction(QStringLiteral("&Listing"), this);
    FActions.ExpPrint = new QAction(QStringLiteral("&Print experiment..."), this);
    FActions.ExpInputSearch = new QAction(QStringLiteral("Search &inputs..."), this);
    FActions.ExpOutputSearch = new QAction(QStringLiteral("Search o&utputs..."), this);
    for (QAction* action : {FActions.ExpListing, FActions.ExpPrint, FActions.ExpInputSearch, FActions.ExpOutputSearch})
        experimentMenu->insertAction(history, action);
    experimentMenu->insertSeparator(history);
    connect(FActions.ExpListing, &QAction::triggered, this, [this] { ShowListing(true); });
    connect(FActions.ExpPrint, &QAction::triggered, this, [this] { PrintExperiment(); });
    connect(FActions.ExpInputSearch, &QAction::triggered, this, [this] { ShowSearch(TfrmSearch::ExpInputSearch); });
    connect(FActions.ExpOutputSearch, &QAction::triggered, this, [this] { ShowSearch(TfrmSearch::ExpOutputSearch); });
}

void TfrmMain::UpdateReportCommands()
{
    // Does nothing until CreateReportCommands has created the actions.
    if (!FActions.ModelListing) return;
    const bool model = FKern->Model() != nullptr;
    const bool experiment = FKern->Experiment() != nullptr;
    FActions.ModelListing->setEnabled(model);
    FActions.ModelSearch->setEnabled(model);
    // Print model depends on ModelIsEditable, not merely on an open model.
    FActions.ModelPrint->setEnabled(ModelIsEditable());
    FActions.ExpListing->setEnabled(experiment);
    FActions.ExpPrint->setEnabled(experiment);
    FActions.ExpInputSearch->setEnabled(experiment);
    FActions.ExpOutputSearch->setEnabled(experiment);
}

// An empty section means a model component: it is located in the model window if that window is
// open, and otherwise nothing happens. A non-empty section names an experiment tab, so the
// definition window is opened or activated first.
void TfrmMain::ShowInDefinitionWindow(const QString& section, const QString& name)
{
    if (section.isEmpty()) {
        if (TfrmDefineMod* window = ModelWindow()) {
            FMdiArea->setActiveSubWindow(FindChild(tagModelDefinition));
            window->GotoComponent(name);
        }
        return;
    }
    if (!FKern->Experiment()) return;
    OpenExperimentWindow();
    if (TfrmDefineExp* window = ExperimentWindow()) window->GoToTabAndComponent(section, name);
}

void TfrmMain::ShowListing(bool ofExperiment)
{
    const TModel* model = FKern->Model();
    const TExperiment* experiment = FKern->Experiment();
    if (ofExperiment ? !experiment : !model) return;
    const int tag = ofExperiment ? int(TfrmListing::tagExperimentListing) : int(TfrmListing::tagModelListing);
    // There is one listing window per kind, found by its tag and reused.
    QMdiSubWindow* child = FindChild(tag);
    auto* window = child ? qobject_cast<TfrmListing*>(child->widget()) : nullptr;
    if (!window) {
        window = new TfrmListing;
        child = AddChild(window, tag);
        FitChild(child, QSize(760, 720));
        connect(window, &TfrmListing::captionChanged, child, &QWidget::setWindowTitle);
        // Connected only when the window is created, so repeated calls add no duplicate
        // connections. Changing the model freezes the model listing.
        if (!ofExperiment) connect(FKern->Model(), &TModel::modelChanged, window, &TfrmListing::Freeze);
    }
    const auto navigator = [this](const QString& section, const QString& name) { ShowInDefinitionWindow(section, name); };
    // Initialised again on every call, so a reused window shows the current model or experiment.
    if (ofExperiment) window->InitExperiment(experiment, RootContainer().zmdFilename(), navigator);
    else window->InitModel(model, FKern->Rights(), navigator);
    child->setWindowTitle(window->windowTitle());
    FMdiArea->setActiveSubWindow(child);
}

void TfrmMain::PrintModel()
{
    if (!ModelIsEditable()) return;
    TdlgPrint dialog(this);
    dialog.InitModel(FKern->Model(), FKern->Rights());
    dialog.exec();
}

void TfrmMain::PrintExperiment()
{
    const TExperiment* experiment = FKern->Experiment();
    if (!experiment) return;
    // This keeps the printed listing in step with the definition window.
    Broadcast(cmdCommitEdits);  // the field being edited belongs in the listing
    TdlgPrint dialog(this);
    dialog.InitExperiment(experiment);
    dialog.exec();
}

void TfrmMain::ShowSearch(int mode)
{
    const bool ofModel = mode == TfrmSearch::ModelSearch;
    if (ofModel ? !FKern->Model() : !FKern->Experiment()) return;
    // Any mode other than ModelSearch or ExpInputSearch is treated as an output search, both for
    // the tag and for the Init call below.
    const int tag = mode == TfrmSearch::ModelSearch      ? int(TfrmSearch::tagModelSearch)
                    : mode == TfrmSearch::ExpInputSearch ? int(TfrmSearch::tagExpInputSearch)
                                                         : int(TfrmSearch::tagExpOutputSearch);
    QMdiSubWindow* child = FindChild(tag);
    auto* window = child ? qobject_cast<TfrmSearch*>(child->widget()) : nullptr;
    if (!window) {
        window = new TfrmSearch;
        child = AddChild(window, tag);
        FitChild(child, QSize(820, 520));
        connect(window, &TfrmSearch::captionChanged, child, &QWidget::setWindowTitle);
        // Connected only once, when the window is created, so that a model change freezes the
        // model search.
        if (ofModel) connect(FKern->Model(), &TModel::modelChanged, window, &TfrmSearch::Freeze);
    }
    const auto navigator = [this](const QString& section, const QString& name) { ShowInDefinitionWindow(section, name); };
    switch (mode) {
    case TfrmSearch::ModelSearch: window->InitModel(FKern->Model(), FKern->Rights(), navigator); break;
    case TfrmSearch::ExpInputSearch: window->InitExpInput(FKern->Experiment(), navigator); break;
    default: window->InitExpOutput(FKern->Experiment(), navigator); break;
    }
    child->setWindowTitle(window->windowTitle());
    FMdiArea->setActiveSubWindow(child);
}
