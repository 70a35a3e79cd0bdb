// The help window.
#include "ui/HelpWindow.h"

#include "workspace/RootContainer.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPointer>
#include <QSplitter>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// A page's title and its text without markup.
struct TPageText {
    QString Title;
    QString Text;
};

// A file that cannot be opened gives an empty title and text, which no search with real text
// matches. At most 4 MiB is read. A page with no title uses the file name without its extensions,
// e.g. "ImportExport" for ImportExport.html.
TPageText ReadPage(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QTextDocument document;
    document.setHtml(QString::fromUtf8(file.read(4 << 20)));  // the manual's pages are small
    const QString title = document.metaInformation(QTextDocument::DocumentTitle);
    return {title.isEmpty() ? QFileInfo(fileName).completeBaseName() : title, document.toPlainText()};
}

}  // namespace

// QPointer becomes null once the window is deleted, so the next call builds a new one instead of
// returning a dangling reference.
TfrmHelp& TfrmHelp::Instance()
{
    static QPointer<TfrmHelp> window;
    if (!window) window = new TfrmHelp;
    return *window;
}

TfrmHelp::TfrmHelp(QWidget* parent)
    : QWidget(parent, Qt::Window), FBrowser(new QTextBrowser), FSearch(new QLineEdit), FHits(new QListWidget)
{
    setWindowTitle(QStringLiteral("Zelto help"));
    setObjectName(QStringLiteral("frmHelp"));
    resize(900, 700);
    // Links are followed inside the browser and never handed to the system; only
    // OpenInSystemBrowser opens a page outside.
    FBrowser->setOpenExternalLinks(false);
    FBrowser->setOpenLinks(true);
    FSearch->setPlaceholderText(QStringLiteral("Search the manual"));
    FSearch->setClearButtonEnabled(true);

    auto* tools = new QToolBar;
    tools->addAction(QStringLiteral("&Contents"), this, &TfrmHelp::ShowContents);
    QAction* back = tools->addAction(QStringLiteral("&Back"), FBrowser, &QTextBrowser::backward);
    QAction* forward = tools->addAction(QStringLiteral("&Forward"), FBrowser, &QTextBrowser::forward);
    back->setShortcut(QKeySequence::Back);
    forward->setShortcut(QKeySequence::Forward);
    // Back and Forward start disabled and then follow the browser's history through the two
    // signals below.
    back->setEnabled(false);
    forward->setEnabled(false);
    connect(FBrowser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
    connect(FBrowser, &QTextBrowser::forwardAvailable, forward, &QAction::setEnabled);
    tools->addSeparator();
    tools->addAction(QStringLiteral("Open in &browser"), this, &TfrmHelp::OpenInSystemBrowser);

    auto* side = new QWidget;
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(QStringLiteral("&Search:"));
    searchLabel->setBuddy(FSearch);
    sideLayout->addWidget(searchLabel);
    sideLayout->addWidget(FSearch);
    sideLayout->addWidget(FHits, 1);
    connect(FSearch, &QLineEdit::returnPressed, this, [this] { Search(FSearch->text()); });
    connect(FHits, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        if (item->data(Qt::UserRole).isNull()) return;  // the line that says nothing was found
        ShowUrl(QUrl::fromLocalFile(item->data(Qt::UserRole).toString()));
        // After the hit's page opens, find selects the next place where the searched text occurs,
        // trimmed as Search trimmed it.
        FBrowser->find(FSearch->text().trimmed());
    });

    auto* split = new QSplitter;
    split->addWidget(side);
    split->addWidget(FBrowser);
    split->setStretchFactor(1, 1);
    split->setSizes({220, 680});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tools);
    layout->addWidget(split, 1);
    // The window title follows the title of the page shown, with just the plain name when the page
    // has none.
    connect(FBrowser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = FBrowser->documentTitle();
        setWindowTitle(title.isEmpty() ? QStringLiteral("Zelto help") : QStringLiteral("Zelto help - ") + title);
    });
}

void TfrmHelp::RaiseOverModalDialog()
{
    // A window outside a modal dialog takes no input until the dialog closes: while one runs,
    // the help window becomes the dialog's own window.
    QWidget* modal = QApplication::activeModalWidget();
    // When the help window is itself the active modal widget it gets no owner, so it never becomes
    // its own parent.
    QWidget* owner = modal == this ? nullptr : modal;
    // It is reparented only when the owner changes; setParent hides the widget and resets its
    // place, so the geometry is saved first and set again afterwards.
    if (parentWidget() != owner) {
        const QRect where = geometry();
        setParent(owner, Qt::Window);
        setGeometry(where);
    }
    show();
    raise();
    activateWindow();
}

void TfrmHelp::ShowUrl(const QUrl& url)
{
    // The page's own folder, so that its links and pictures are found.
    FBrowser->setSearchPaths({QFileInfo(url.toLocalFile()).absolutePath()});
    FBrowser->setSource(url);
    RaiseOverModalDialog();
}

void TfrmHelp::ShowContents()
{
    // The contents page is index.html in the manual folder, shown through ShowUrl like any other
    // page.
    ShowUrl(QUrl::fromLocalFile(RootContainer().HelpDir() + QStringLiteral("index.html")));
}

void TfrmHelp::Search(const QString& text)
{
    // The list is cleared first, so blank text leaves it empty.
    FHits->clear();
    const QString wanted = text.trimmed();
    if (wanted.isEmpty()) return;
    const QDir manual(RootContainer().HelpDir());
    // Pages are read again on every search, in name order; the text and the title are both matched
    // without regard to case.
    for (const QString& name : manual.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name)) {
        const QString file = manual.filePath(name);
        const TPageText page = ReadPage(file);
        if (!page.Text.contains(wanted, Qt::CaseInsensitive) && !page.Title.contains(wanted, Qt::CaseInsensitive)) continue;
        auto* item = new QListWidgetItem(page.Title, FHits);
        item->setData(Qt::UserRole, file);
    }
    // The no-hit line has no UserRole data, and the activation handler checks for that and ignores
    // it.
    if (FHits->count() == 0) new QListWidgetItem(QStringLiteral("No page contains \"") + wanted + u'"', FHits);
}

void TfrmHelp::OpenInSystemBrowser()
{
    // With no page shown yet the source is empty, and the warning appears without asking the
    // system.
    const QUrl page = FBrowser->source();
    if (page.isEmpty() || !QDesktopServices::openUrl(page))
        QMessageBox::warning(this, windowTitle(),
                             QStringLiteral("Could not locate browser for ") + page.toLocalFile());
}
