// The related-tabulars dialog ("Change related tabulars"): a tabular of the experiment gets a new
// data file while other tabulars read the same old file; the user chooses which of them move to
// the new file as well. OK gives the chosen tabulars the new file name (their column, delimiters
// and multiple-delimiters flag stay); Cancel changes nothing. The tabular being edited is listed
// too but cannot be unchosen: its caller stores its new source.
#pragma once

#include <QDialog>
#include <QElapsedTimer>
#include <QList>

class QLineEdit;
class QTableWidget;
class TExpTabular;

class TdlgRelTabs : public QDialog {
    Q_OBJECT

public:
    enum TColumn { colChange, colTabular, colColumn, colDelimiters, colTreatAsOne };

    explicit TdlgRelTabs(QWidget* parent = nullptr);
    // CandidateTabulars: every tabular that reads OldFile, the edited one (TabName) among them.
    void Init(const QString& TabName, const QString& OldFile, const QList<TExpTabular*>& CandidateTabulars,
              const QString& NewFile);

    QTableWidget* Grid() const { return grdTabulars; }
    int MasterRow() const { return FMasterRow; }
    // The tabulars other than the edited one that are chosen to move.
    QList<TExpTabular*> ChosenTabulars() const;

public slots:
    void accept() override;

private:
    void Toggle(int row);
    void ShowChoice(int row, bool chosen);

    QList<TExpTabular*> Tabulars;  // by grid row
    int FMasterRow = -1;
    QString FNewFile;
    QElapsedTimer FLastTick;  // when the box of row FLastTickRow was last ticked or cleared
    int FLastTickRow = -1;
    QLineEdit* edtTabular;
    QLineEdit* edtOldFile;
    QLineEdit* edtNewFile;
    QTableWidget* grdTabulars;
};
