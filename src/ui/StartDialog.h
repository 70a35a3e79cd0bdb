// The start dialog ("Zelto start"): what a user does first. It lists the recently used models that
// still exist and offers to create a new model, open an existing one, open a recent one, or get
// the example models when there are none yet.
#pragma once

#include <QDialog>

class QListWidget;
class QPushButton;

class TdlgStartZelto : public QDialog {
    Q_OBJECT

public:
    // The results besides Rejected (the dialog was closed: the main window stays empty).
    enum TStartResult { srOpen = QDialog::Accepted, srExit = 2 };

    explicit TdlgStartZelto(QWidget* parent = nullptr);

    // The bundle to open after srOpen; empty for a new model.
    const QString& FileName() const { return FFileName; }
    QListWidget* History() const { return FHistory; }
    // Refills the list from the model history (entries whose files exist, most recent first).
    void FillHistory();

public slots:
    void NewModelClick();
    void OpenExistingClick();
    void OpenRecentClick();
    void GetExamplesClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString FFileName;
    QListWidget* FHistory;
    QPushButton* FGetExamples;
    bool FHintShown = false;
};
