// The start dialog.
#include "ui/StartDialog.h"

#include "ui/ExamplesCopier.h"
#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"
#include "workspace/RootContainer.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

TdlgStartZelto::TdlgStartZelto(QWidget* parent)
    : QDialog(parent), FHistory(new QListWidget(this)), FGetExamples(new QPushButton(QStringLiteral("&Get example models..."), this))
{
    setWindowTitle(QStringLiteral("Zelto start"));
    FHistory->setObjectName(QStringLiteral("lstHistory"));
    auto* create = new QPushButton(QStringLiteral("Create a &new model "), this);
    auto* open = new QPushButton(QStringLiteral("&Open an existing model"), this);
    auto* recent = new QPushButton(QStringLiteral("Open a &recently used model"), this);
    auto* exitProgram = new QPushButton(QStringLiteral("E&xit Zelto"), this);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    auto* help = new QPushButton(QStringLiteral("&Help"), this);
    FGetExamples->setObjectName(QStringLiteral("btnGetExamples"));
    // Enter opens the highlighted recent model.
    recent->setDefault(true);
    connect(create, &QPushButton::clicked, this, &TdlgStartZelto::NewModelClick);
    connect(open, &QPushButton::clicked, this, &TdlgStartZelto::OpenExistingClick);
    connect(recent, &QPushButton::clicked, this, &TdlgStartZelto::OpenRecentClick);
    // A double-click opens that model at once, as the button does for the current row.
    connect(FHistory, &QListWidget::itemDoubleClicked, this, &TdlgStartZelto::OpenRecentClick);
    connect(FGetExamples, &QPushButton::clicked, this, &TdlgStartZelto::GetExamplesClick);
    // Exit ends the dialog with srExit, a result apart from the rejection that Close gives.
    connect(exitProgram, &QPushButton::clicked, this, [this] { done(srExit); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(help, &QPushButton::clicked, this, [this] { ShowHelpPage(this, QStringLiteral("StartZelto.html")); });
    BindHelpKey(this, QStringLiteral("StartZelto.html"));

    auto* intro = new QLabel(QStringLiteral("<b>Welcome to Zelto.</b> Build a dynamic model, compile it and run experiments "
                                            "with it. New here? Get the example models and open one, or create a new model."),
                             this);
    intro->setWordWrap(true);
    auto* actions = new QVBoxLayout;
    for (QPushButton* button : {create, open, recent, FGetExamples}) actions->addWidget(button);
    actions->addStretch();
    actions->addWidget(help);
    actions->addWidget(close);
    actions->addWidget(exitProgram);
    auto* columns = new QHBoxLayout;
    auto* list = new QVBoxLayout;
    list->addWidget(new QLabel(QStringLiteral("Recently used models:"), this));
    list->addWidget(FHistory, 1);
    columns->addLayout(list, 1);
    columns->addLayout(actions);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(columns, 1);
    resize(720, 360);
    // The history list is filled before the dialog is shown, so showEvent can tell whether it is
    // empty.
    FillHistory();
}

void TdlgStartZelto::FillHistory()
{
    FHistory->clear();
    const TRootContainer& root = RootContainer();
    for (int i = 0; i < root.ModelHistoryCount(); ++i)
        if (QFileInfo::exists(root.ModelHistory(i))) FHistory->addItem(root.ModelHistory(i));
    // Selecting the first row lets Open recent work without a click.
    if (FHistory->count() > 0) FHistory->setCurrentRow(0);
}

void TdlgStartZelto::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The hint comes once per dialog, and only when no recent model exists.
    if (FHistory->count() == 0 && !FHintShown) {
        FHintShown = true;
        FGetExamples->setFocus();
        // Deferred to the event loop, so the box appears after the dialog is on screen and stands
        // over it.
        QTimer::singleShot(0, this, [this] {
            ShowInformationBox(this, QStringLiteral("Press \"Get example models...\" for some models to start with"));
        });
    }
}

void TdlgStartZelto::NewModelClick()
{
    // Ends with srOpen and an empty file name; the name is all that sets this apart from opening a
    // file.
    FFileName.clear();
    done(srOpen);
}

void TdlgStartZelto::OpenExistingClick()
{
    const QString name = QFileDialog::getOpenFileName(this, QStringLiteral("Open model"), RootContainer().UserDir(),
                                                      QStringLiteral("Zelto models (*.zmd)"));
    // The current directory returns to the user directory whether or not a file was picked.
    QDir::setCurrent(RootContainer().UserDir());
    if (name.isEmpty()) return;
    FFileName = name;
    done(srOpen);
}

void TdlgStartZelto::OpenRecentClick()
{
    // Without a selected row the dialog stays open after the warning.
    if (!FHistory->currentItem()) {
        ShowWarningBox(this, QStringLiteral("Please select a model"));
        return;
    }
    FFileName = FHistory->currentItem()->text();
    done(srOpen);
}

void TdlgStartZelto::GetExamplesClick()
{
    TfrmExamplesCopier copier(RootContainer().ExamplesDir(), this);
    copier.exec();
    // The list is rebuilt from the root container's history after copying, again keeping only
    // files that exist.
    FillHistory();
}
