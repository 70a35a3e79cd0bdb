// The manual inside the program: pages of the manual folder, and a model's own help page, in a
// window with contents, back and forward, and a search over every page of the manual. The
// system's browser opens a page only when the user asks for it.
#pragma once

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QListWidget;
class QTextBrowser;

class TfrmHelp : public QWidget {
    Q_OBJECT

public:
    // The one help window, created on first use. Opened while a modal dialog runs, it is shown
    // over that dialog, so that it can be used before the dialog is closed.
    static TfrmHelp& Instance();

    // Shows the page (a local file, optionally with an anchor) and brings the window up.
    void ShowUrl(const QUrl& url);
    // The manual's contents page.
    void ShowContents();
    // Lists the manual's pages that contain the text, by title; empty text lists nothing.
    void Search(const QString& text);

    QTextBrowser* Browser() const { return FBrowser; }
    QLineEdit* SearchText() const { return FSearch; }
    QListWidget* Hits() const { return FHits; }

private:
    explicit TfrmHelp(QWidget* parent = nullptr);
    void RaiseOverModalDialog();
    void OpenInSystemBrowser();

    QTextBrowser* FBrowser;
    QLineEdit* FSearch;
    QListWidget* FHits;
};
