// The listing window over the model and experiment listings.
#include "ui/Listing.h"

#include "experiment/Experiment.h"
#include "reporting/ModelListing.h"
#include "ui/ChildWindowSupport.h"
#include "ui/PrintDialog.h"
#include "ui/ShowHelp.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QTextBrowser>
#include <QTextStream>
#include <QUrl>
#include <QVBoxLayout>

TfrmListing::TfrmListing(QWidget* parent) : QWidget(parent), FBrowser(new QTextBrowser(this))
{
    SetHelpPage(this, QStringLiteral("Listing.html"));  // F1 through the main window
    // Links go to the definition windows, never to the browser's own navigation.
    FBrowser->setOpenLinks(false);
    // With no context menu of its own, the browser passes right-clicks on to this widget, whose
    // contextMenuEvent offers Copy, Find, Print and Help.
    FBrowser->setContextMenuPolicy(Qt::NoContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FBrowser);
    resize(720, 520);
    // The default information box; SetInform replaces it.
    FInform = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };
    // Clicks reach LinkClicked only because the browser does not follow links itself.
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &TfrmListing::LinkClicked);
}

QString TfrmListing::BaseCaption() const
{
    return FExperiment ? QStringLiteral("Experiment listing") : QStringLiteral("Model listing");
}

void TfrmListing::InitModel(const TModel* model, const TModelRights* rights, TNavigator navigator)
{
    FModel = model;
    FRights = rights;
    // FExperiment must be cleared: Tag, BaseCaption, Regenerate, LinkClicked and OpenPrintDialog
    // all test it first, so a leftover experiment would take precedence over the model.
    FExperiment = nullptr;
    FNavigator = std::move(navigator);
    FFrozen = false;
    Regenerate();
}

void TfrmListing::InitExperiment(const TExperiment* experiment, const QString& modelBundle, TNavigator navigator)
{
    FExperiment = experiment;
    FModelBundle = modelBundle;
    // The reverse of InitModel: the model and rights pointers are cleared, so nothing lists or
    // prints the old model.
    FModel = nullptr;
    FRights = nullptr;
    FNavigator = std::move(navigator);
    FFrozen = false;
    Regenerate();
}

void TfrmListing::ProcessChanges()
{
    // A frozen window ignores changes until one of the Init methods is called again.
    if (!FFrozen) Regenerate();
}

void TfrmListing::Freeze()
{
    FFrozen = true;
    // Only the title is marked; the content stays as it is, and the next Regenerate sets the plain
    // caption again.
    setWindowTitle(BaseCaption() + QStringLiteral(" [Frozen]"));
    emit captionChanged(windowTitle());
}

void TfrmListing::Regenerate()
{
    setWindowTitle(BaseCaption());
    emit captionChanged(windowTitle());
    FHtml.clear();
    // The stream writes into FHtml, which was just cleared, so each call builds the listing from
    // scratch; with neither an experiment nor a model bound, the listing stays empty.
    QTextStream stream(&FHtml);
    if (FExperiment) FExperiment->HTMLListing(stream, FModelBundle);
    else if (FModel) HTMLListing(*FModel, FRights, stream);
    // QTextStream buffers its writes, so it is flushed before FHtml is shown.
    stream.flush();
    FBrowser->setHtml(FHtml);
}

void TfrmListing::LinkClicked(const QUrl& link)
{
    // Without a navigator a click does nothing.
    if (!FNavigator) return;
    const QString target = link.toString(QUrl::FullyEncoded);
    if (FExperiment) {
        // An experiment link has its section before '#': "PARAMETER#k1" gives section "PARAMETER"
        // and name "k1"; a link without '#' gives the whole link as the section and an empty name.
        const qsizetype hash = target.indexOf(u'#');
        FNavigator(hash < 0 ? target : target.left(hash), hash < 0 ? QString() : target.mid(hash + 1));
    } else {
        // Model links have no section; the component name is taken from the whole link.
        FNavigator(QString(), ComponentOfListingLink(target));
    }
}

bool TfrmListing::FindNext(const QString& text, bool matchCase)
{
    const QTextDocument::FindFlags flags = matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
    // Empty text is not searched and goes straight to the information box; the browser's find
    // starts at the current selection and moves it, so repeated calls walk down the text and never
    // wrap around.
    if (!text.isEmpty() && FBrowser->find(text, flags)) return true;
    FInform(QStringLiteral("No further occurrences of \"") + text + u'"');
    return false;
}

void TfrmListing::AskAndFind()
{
    // A small find dialog that stays open for "Find Next", searching downwards only.
    auto* dialog = new QDialog(this);
    // Each call creates a new dialog that deletes itself when closed; its connections below use it
    // as their context and go with it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Find"));
    auto* text = new QLineEdit(dialog);
    auto* matchCase = new QCheckBox(QStringLiteral("Match &case"), dialog);
    auto* next = new QPushButton(QStringLiteral("&Find Next"), dialog);
    auto* close = new QPushButton(QStringLiteral("Close"), dialog);
    next->setDefault(true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Fi&nd what:"), text);
    form->addRow(QString(), matchCase);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(next);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(next, &QPushButton::clicked, dialog, [this, text, matchCase] { FindNext(text->text(), matchCase->isChecked()); });
    connect(close, &QPushButton::clicked, dialog, &QDialog::close);
    dialog->show();
}

void TfrmListing::OpenPrintDialog()
{
    TdlgPrint dialog(this);
    // With nothing bound there is nothing to print, and no dialog is shown.
    if (FExperiment) dialog.InitExperiment(FExperiment);
    else if (FModel) dialog.InitModel(FModel, FRights);
    else return;
    dialog.exec();
}

void TfrmListing::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("&Copy"), this, [this] { FBrowser->copy(); });
    menu.addAction(QStringLiteral("&Find"), this, [this] { AskAndFind(); });
    QAction* print = menu.addAction(QStringLiteral("&Print"), this, [this] { OpenPrintDialog(); });
    // Printing is offered only while the window is not frozen.
    print->setEnabled(!FFrozen);
    menu.addAction(QStringLiteral("&Help"), this, [this] { ShowHelpPage(this, QStringLiteral("Listing.html")); });
    menu.exec(event->globalPos());
}
