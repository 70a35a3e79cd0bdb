// The example copier ("Copy example models"): copies example model folders shipped with the
// program into a folder of the user's, so that a new user has models to open and change. Copied
// bundles join the model history.
#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QTreeWidget;

class TfrmExamplesCopier : public QDialog {
    Q_OBJECT

public:
    enum TWhenExists { weSkip = 0, wePrompt = 1, weOverwrite = 2 };

    // examplesDir: the folder whose entries are offered.
    explicit TfrmExamplesCopier(const QString& examplesDir, QWidget* parent = nullptr);

    QTreeWidget* Tree() const { return FTree; }
    QLineEdit* edtDestination() const { return FDestination; }
    void SetWhenExists(TWhenExists choice);
    QString StatusText() const;
    // The bundles copied by the last copy, in order of copying.
    const QStringList& CopiedBundles() const { return FCopiedBundles; }

public slots:
    void btnCopyClick();

private:
    // Copies one file; false when all further copying stops.
    bool CopyOne(const QString& source, const QString& target, int whenExists);

    QString FExamplesDir;
    QTreeWidget* FTree;
    QLineEdit* FDestination;
    QButtonGroup* FWhenExists;
    QLabel* FStatus;
    QStringList FCopiedBundles;
};
