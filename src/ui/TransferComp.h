// The transfer dialog ("Transfer component"): the kind a component is to be moved to. The list
// offers the seven kinds; OK refuses no choice and the component's own kind.
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;

class TfrmTransferComp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmTransferComp(QWidget* parent = nullptr);

    // typeCode: the type code of the component's kind.
    void Init(const QString& name, int typeCode);
    // The chosen type code (after OK).
    int ToType() const { return FToType; }
    QComboBox* cbTarget() const { return FTarget; }

    // The type code of a list position (1..7): positions 3 and 4 are pseudo constants (4) and
    // constants (3).
    static int TypeCodeOfPosition(int position);

public slots:
    void btnOKClick();

private:
    int FFromType = 0;
    int FToType = 0;
    QLabel* FName;
    QLabel* FOriginal;
    QComboBox* FTarget;
};
