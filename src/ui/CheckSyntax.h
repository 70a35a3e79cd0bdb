// The check window ("Check: Error list"): a view of a check session. It shows the session's
// error table as HTML, its status line and a progress bar, forwards the Check and Expand/Save
// buttons and the table's link clicks to the session, and lets the event loop run after each
// symbol while a check is under way (the window then cannot be closed and its buttons are off).
#pragma once

#include "check/CheckSession.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QUrl;
class TModel;

class TfrmCheckSyntax : public QWidget, private TCheckFeedback {
    Q_OBJECT

public:
    // Shows a component of the model in the model definition window.
    using TNavigator = std::function<void(const QString& componentName)>;
    // Saves an expanded model as a new bundle.
    using TSaveExpanded = TCheckSession::TSaveFunction;

    explicit TfrmCheckSyntax(QWidget* parent = nullptr);
    ~TfrmCheckSyntax() override;

    // Binds the window to a model (not owned) and checks it at once. True when no error was found;
    // with closeIfNoError the window then closes by itself.
    [[nodiscard]] bool Init(TModel* model, TNavigator navigator, bool closeIfNoError);
    void SetSaveExpanded(TSaveExpanded save) { FSaveExpanded = std::move(save); }

    const TCheckSession& Session() const { return FSession; }
    QPushButton* ExpandButton() const { return FExpand; }
    // What the table shows: the check's rows, or the reasons of a failed expansion.
    QString Html() const;
    QString StatusText() const;

signals:
    // The window's caption changed (the frame around it shows it).
    void captionChanged(const QString& caption);

public slots:
    void btnCheckClick();
    void btnExpandClick();
    void LinkClicked(const QUrl& link);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetProgress(int percent) override;
    void ProcessPendingEvents() override;
    void SetBusy(bool busy);
    void ShowSession();

    TCheckSession FSession;
    TNavigator FNavigator;
    TSaveExpanded FSaveExpanded;
    QStringList FExpandReasons;  // why the last Expand failed; empty after a success or a check
    QTextBrowser* FBrowser;
    QLabel* FStatus;
    QProgressBar* FProgress;
    QPushButton* FCheck;
    QPushButton* FExpand;
    QPushButton* FClose;
    QPushButton* FHelp;
};
