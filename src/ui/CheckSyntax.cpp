// The check window over a check session.
#include "ui/CheckSyntax.h"

#include "check/ArrayExpansion.h"
#include "model/Model.h"
#include "ui/ChildWindowSupport.h"
#include "workspace/HelpProvider.h"
#include "workspace/Preferences.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Only the formula-sorting preference is carried into the check options, read once when the window
// is built.
TCheckOptions OptionsFromPreferences()
{
    TCheckOptions options;
    options.SortFormulas = Preferences().SortFormulas();
    return options;
}

}  // namespace

// The window itself is the session's feedback: the session calls its SetProgress and
// ProcessPendingEvents while checking.
TfrmCheckSyntax::TfrmCheckSyntax(QWidget* parent)
    : QWidget(parent),
      FSession(OptionsFromPreferences(), this),
      FBrowser(new QTextBrowser(this)),
      FStatus(new QLabel(this)),
      FProgress(new QProgressBar(this)),
      FCheck(new QPushButton(QStringLiteral("Chec&k"), this)),
      FExpand(new QPushButton(QStringLiteral("&Expand"), this)),
      FClose(new QPushButton(QStringLiteral("&Close"), this)),
      FHelp(new QPushButton(QStringLiteral("&Help"), this))
{
    SetHelpPage(this, QStringLiteral("CheckWindow.html"));  // F1 through the main window
    setWindowTitle(TCheckSession::DesignCaption());
    // Links are followed by the window (to the model definition), never by the browser itself.
    FBrowser->setOpenLinks(false);
    FProgress->setRange(0, 100);
    // Expand stays hidden until ShowSession finds that the session offers it.
    FExpand->setVisible(false);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(FCheck);
    buttons->addWidget(FExpand);
    buttons->addStretch();
    buttons->addWidget(FClose);
    buttons->addWidget(FHelp);
    auto* status = new QHBoxLayout;
    status->addWidget(FStatus, 1);
    status->addWidget(FProgress);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FBrowser, 1);
    layout->addLayout(status);
    layout->addLayout(buttons);
    resize(640, 360);

    connect(FCheck, &QPushButton::clicked, this, &TfrmCheckSyntax::btnCheckClick);
    connect(FExpand, &QPushButton::clicked, this, &TfrmCheckSyntax::btnExpandClick);
    connect(FClose, &QPushButton::clicked, this, &QWidget::close);
    connect(FHelp, &QPushButton::clicked, this, [] { HelpProvider().ShowHelp(QStringLiteral("CheckWindow.html")); });
    connect(FBrowser, &QTextBrowser::anchorClicked, this, &TfrmCheckSyntax::LinkClicked);
}

TfrmCheckSyntax::~TfrmCheckSyntax() = default;

// Expansion reasons are cleared so that the table shows the new check; ShowSession may close the
// window at once when closeIfNoError holds and nothing was found.
bool TfrmCheckSyntax::Init(TModel* model, TNavigator navigator, bool closeIfNoError)
{
    FNavigator = std::move(navigator);
    FExpandReasons.clear();
    SetBusy(true);
    const bool ok = FSession.Init(model, closeIfNoError);
    SetBusy(false);
    ShowSession();
    return ok;
}

QString TfrmCheckSyntax::Html() const
{
    // After a failed Expand its reasons take the table's place until a check clears them.
    return FExpandReasons.isEmpty() ? FSession.Html() : ExpansionFailureHtml(FExpandReasons);
}

QString TfrmCheckSyntax::StatusText() const
{
    return FStatus->text();
}

void TfrmCheckSyntax::btnCheckClick()
{
    // Before Init has bound a model, the button does nothing.
    if (!FSession.Model()) return;
    FExpandReasons.clear();
    SetBusy(true);
    FSession.Check();
    SetBusy(false);
    ShowSession();
}

void TfrmCheckSyntax::btnExpandClick()
{
    if (!FSession.Model()) return;
    // Without a function from SetSaveExpanded, the expanded model is not saved anywhere.
    const auto save = [this](TModel& expanded) {
        if (FSaveExpanded) FSaveExpanded(expanded);
    };
    SetBusy(true);
    // ExpansionHook is given FExpandReasons to fill when expansion fails, and Html then shows
    // them.
    FSession.ExpandOrSave(ExpansionHook(&FExpandReasons), save);
    SetBusy(false);
    ShowSession();
}

void TfrmCheckSyntax::LinkClicked(const QUrl& link)
{
    // The table's links carry "name#name": the fragment part is the second copy of the name.
    QString target = link.toString(QUrl::FullyDecoded);
    // The session maps the link to a component name; an empty name, or no navigator, leaves the
    // link without effect.
    const QString name = FSession.LinkClicked(target);
    if (!name.isEmpty() && FNavigator) FNavigator(name);
}

void TfrmCheckSyntax::closeEvent(QCloseEvent* event)
{
    // While a check runs the event loop still turns, so a close request must be refused until the
    // session is no longer busy.
    if (FSession.Busy())
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TfrmCheckSyntax::SetProgress(int percent)
{
    FProgress->setValue(percent);
}

// The session calls this between symbols, so that the window repaints and the progress bar moves.
void TfrmCheckSyntax::ProcessPendingEvents()
{
    QApplication::processEvents();
}

void TfrmCheckSyntax::SetBusy(bool busy)
{
    // The buttons are off while busy, because a click handled during the check could otherwise
    // start a second one or close the window.
    FCheck->setEnabled(!busy);
    FExpand->setEnabled(!busy);
    FClose->setEnabled(!busy);
    if (busy) {
        FExpand->setVisible(false);
        FStatus->setText(QStringLiteral("Checking model, please wait......."));
        FProgress->setValue(0);
        // Each SetBusy(true) pushes a wait cursor that only SetBusy(false) pops, so the two calls
        // must always come in pairs.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Lets the disabled buttons and the status text repaint before the long check begins.
        QApplication::processEvents();
    } else {
        QApplication::restoreOverrideCursor();
        FClose->setFocus();
    }
}

void TfrmCheckSyntax::ShowSession()
{
    FBrowser->setHtml(Html());
    FStatus->setText(FSession.StatusText());
    FProgress->setValue(100);
    FExpand->setText(FSession.ExpandCaption());
    FExpand->setVisible(FSession.ExpandVisible());
    setWindowTitle(FSession.Caption());
    emit captionChanged(FSession.Caption());
    // Closing comes last, after the caption and status are shown; the session asks for it in the
    // closeIfNoError case.
    if (FSession.CloseRequested()) close();
}
