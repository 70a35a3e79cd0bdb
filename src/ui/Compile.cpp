// The compile window over the compiler driver.
#include "ui/Compile.h"

#include "workspace/HelpProvider.h"
#include "workspace/Preferences.h"
#include "util/Utilities.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>

#include <algorithm>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Turns the compiler-type code from the preferences into a caption. Any code other than 0 or 1
// shows "Other".
QString CompilerTypeName(int compilerType)
{
    switch (compilerType) {
    case 0: return QStringLiteral("Delphi");
    case 1: return QStringLiteral("C++");  // the C-syntax emitter; the shipped template is C++
    default: return QStringLiteral("Other");
    }
}

}  // namespace

TfrmCompile::TfrmCompile(const TModel& model, QWidget* parent)
    : QDialog(parent),
      FModel(model),
      FStatus(new QLabel(QStringLiteral("not started"), this)),
      FProgress(new QProgressBar(this)),
      FCompilerErrors(new QPlainTextEdit(this)),
      FOk(new QPushButton(QStringLiteral("OK"), this)),
      FCancel(new QPushButton(QStringLiteral("Cancel"), this)),
      FHelp(new QPushButton(QStringLiteral("&Help"), this))
{
    setWindowTitle(QStringLiteral("Compile model"));
    setModal(true);
    FStatus->setWordWrap(true);
    FStatus->setMinimumWidth(360);
    // A range of 0 to 1 at value 0 reads as "not done". Range 0 to 0 later switches the bar to its
    // busy display.
    FProgress->setRange(0, 1);
    FProgress->setValue(0);
    FProgress->setTextVisible(false);
    FCompilerErrors->setReadOnly(true);
    FCompilerErrors->setLineWrapMode(QPlainTextEdit::WidgetWidth);  // an error's message is its end
    FCompilerErrors->setMinimumHeight(120);
    FCompilerErrors->hide();

    auto* info = new QFormLayout;
    // The compiler type and template directory are read once, when the dialog is built.
    info->addRow(QStringLiteral("Compiler type:"), new QLabel(CompilerTypeName(Preferences().CompilerType()), this));
    info->addRow(QStringLiteral("Template directory:"),
                 new QLabel(ExpandFileName(Preferences().TemplateDir()), this));
    info->addRow(QStringLiteral("Status:"), FStatus);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(FOk);
    buttons->addWidget(FCancel);
    buttons->addWidget(FHelp);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(info);
    layout->addWidget(FProgress);
    layout->addWidget(FCompilerErrors);
    layout->addLayout(buttons);
    FOk->setDefault(true);

    connect(FOk, &QPushButton::clicked, this, &TfrmCompile::btnOkClick);
    connect(FCancel, &QPushButton::clicked, this, &TfrmCompile::reject);
    connect(FHelp, &QPushButton::clicked, this, [] { HelpProvider().ShowHelp(QStringLiteral("CompileDialog.html")); });
}

QString TfrmCompile::StatusText() const
{
    return FStatus->text();
}

// Runs the whole compile inside this slot. The driver reports back through this window's
// TCompileFeedback overrides, and ProcessPendingEvents keeps the event loop turning, so Cancel,
// close and quit can still arrive. OK stays disabled until the compile returns, so a second
// compile cannot start inside the first.
void TfrmCompile::btnOkClick()
{
    FOk->setEnabled(false);
    FCompiling = true;
    FCancelRequested = FQuitRequested = false;
    FCompilerErrors->clear();
    FCompilerErrors->hide();
    // Installed on the application object so that eventFilter sees the Quit event. It is removed
    // again as soon as the compile returns.
    qApp->installEventFilter(this);
    FProgress->setRange(0, 0);  // busy: the compiler tells no fraction done
    QApplication::setOverrideCursor(Qt::WaitCursor);

    TCompilerController controller(FModel);
    // Init may already fail, for example on settings it cannot use. In that case the error is
    // shown and DoCompile is skipped, leaving FLastError set.
    controller.Init(this, FLastError);
    if (!FLastError.isEmpty())
        ShowError(FLastError);
    else
        controller.DoCompile(FLastError);

    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    FProgress->setRange(0, 1);
    // The bar ends full after success and empty after failure or cancel.
    FProgress->setValue(FLastError.isEmpty() ? 1 : 0);
    FCompiling = false;
    FOk->setEnabled(true);
    // A failure without a cancel keeps the dialog open, so the error and any compiler lines stay
    // readable.
    if (FLastError.isEmpty()) {
        FStatus->setText(QStringLiteral("ready"));
        accept();
    } else if (FCancelRequested) {
        // Carries out the close that reject or closeEvent put off while compiling.
        QDialog::reject();
        // A quit refused while the compiler ran (this window would not close yet) is asked again.
        if (FQuitRequested)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
}

// During a compile, Cancel and closing the window ask the driver to stop; the window closes when
// the compile has ended.
void TfrmCompile::reject()
{
    // Cancel and Escape come here. During a compile they only raise the flag, which
    // ProcessPendingEvents hands to the driver.
    if (FCompiling)
        FCancelRequested = true;
    else
        QDialog::reject();
}

void TfrmCompile::closeEvent(QCloseEvent* event)
{
    // Ignoring the event keeps the window open until btnOkClick rejects it after the compiler has
    // stopped.
    if (FCompiling) {
        FCancelRequested = true;
        event->ignore();
    } else {
        QDialog::closeEvent(event);
    }
}

// Records a quit during a compile as both a cancel and a quit. btnOkClick then posts the quit
// again once the window has closed. The event is passed on to the base filter unchanged.
bool TfrmCompile::eventFilter(QObject* watched, QEvent* event)
{
    if (FCompiling && watched == qApp && event->type() == QEvent::Quit)
        FCancelRequested = FQuitRequested = true;
    return QDialog::eventFilter(watched, event);
}

void TfrmCompile::StatusChanged(const QString& status)
{
    FStatus->setText(status);
}

// Returns false once a cancel was requested, either by the buttons or by a quit caught in
// eventFilter.
bool TfrmCompile::ProcessPendingEvents()
{
    QApplication::processEvents();
    return !FCancelRequested;
}

void TfrmCompile::ShowError(const QString& message)
{
    QMessageBox::critical(this, QStringLiteral("Error"), message);
}

// An empty list hides the view. A non-empty one widens a window narrower than 760 to 760, with a
// height of at least 360.
void TfrmCompile::ShowCompilerErrors(const QStringList& lines)
{
    FCompilerErrors->setPlainText(lines.join(u'\n'));
    FCompilerErrors->setVisible(!lines.isEmpty());
    // Room to read the lines without scrolling sideways.
    if (!lines.isEmpty() && width() < 760) resize(760, std::max(height(), 360));
}
