// The component dialog ("Model component definition"): edits one component of any of the seven
// kinds, a new one, an existing one, a copy, or one that moves to another kind. SetData fills the
// fields of the kind being edited (under the rights of the component's name), GetData writes them
// back into a component. It offers the names a formula of that kind may use, to be dragged into
// the fields, and keeps the conditional formula and value grids. OK runs the component rules and
// moves the focus to the field a problem belongs to.
#pragma once

#include "check/ComponentRules.h"
#include "model/ModelTypes.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;
class QToolButton;
class TModel;
class TModelComponent;
class TModelRights;

class TfrmDefModComp : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDefModComp(QWidget* parent = nullptr);

    // comp: the component to show, none for a new one; copy: propose a copy name and treat the
    // component as new; rights: none grants every field; kind: the kind being edited (the target
    // kind on a move).
    void SetData(const TModelComponent* comp, TModel* model, bool copy, const TModelRights* rights,
                 TComponentType kind);
    // Writes the fields into comp, which is of the kind being edited.
    void GetData(TModelComponent& comp) const;

    TComponentType CompType() const { return FCompType; }
    const QString& OldIdentity() const { return FOldIdentity; }
    const QString& SelectedString() const { return FSelectedString; }
    unsigned AvailablesMask() const { return FAvailablesMask; }
    // The names a formula of the kind may use, as a set of kind bits.
    static unsigned MaskOfKind(TComponentType kind);
    // Inserts name into text at position with a blank on each side unless one is there; caret
    // receives the position after the name.
    static QString InsertName(const QString& text, int position, const QString& name, int& caret);

public slots:
    void btnOKClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildCommon();
    void BuildFormulas();
    void BuildParameter();
    void BuildTabular();
    void BuildAuxFunction();
    void BuildSpecialState();
    void BuildAvailables();
    void LayOut();
    void ShowFormulaPanel();
    void ShowParameterGroups();
    void ShowSpecialFields();
    void UpdateCaptions();
    void UpdateIndexLabel();
    void FillAvailables();
    void ApplyRights(const TModelComponent& comp, const TModelRights& rights);
    void MirrorField(QLineEdit* source, const QList<QLineEdit*>& group);
    void ArgumentCountChanged(int count);
    void ArgumentTextLeft();
    void EditIndices();
    void BrowseFile();
    // The component as the dialog holds it; forRules keeps every grid row so that row numbers
    // match the grid.
    void FillComponent(TModelComponent& comp, bool forRules) const;
    void FocusProblem(const TRuleProblem& problem);
    QString NameForCaptions() const;
    QLineEdit* ValueFieldOfKind() const;
    // Drag and drop of available names.
    bool AcceptsDrop(QObject* target, const QPoint& position) const;
    void DropName(QObject* target, const QPoint& position);

    TModel* FModel = nullptr;
    TComponentType FCompType = tpStateVar;
    QList<TIndexRow> FArrayIndices;
    unsigned FAvailablesMask = 0;
    QString FOldIdentity;
    QStringList FUsedArguments;
    QString FSelectedString;
    bool FModelUsesArrays = false;
    QPoint FDragStart;

    // Common
    QLineEdit* edtIdentity;
    QLabel* lblIndex;
    QPushButton* btnArray;
    QComboBox* cbUnit;
    QPlainTextEdit* memDescription;
    QGroupBox* grpDomain;
    QLineEdit* edtMinimum;
    QLineEdit* edtMaximum;
    // State variables
    QWidget* pnlInitDefault;
    QLineEdit* edtInitDefault;
    // Formulas
    QGroupBox* grpFormulas;
    QCheckBox* chkConditional;
    QCheckBox* chkIndexConditional;
    QLabel* lblFormula;
    QPlainTextEdit* edtFormula;
    QWidget* pnlFormulaGrid;
    QLabel* lblFormulas;
    QTableWidget* grdFormulas;
    // Constants and parameters
    QWidget* pnlParameter;
    QComboBox* cbCPKind;
    QCheckBox* chkValuesIndexConditional;
    QStackedWidget* stkValueGroups;
    QLineEdit* edtFixedValue;
    QLineEdit* edtExpectation;
    QComboBox* cbDistribution;
    QLineEdit* edtAdjDefault;
    QLineEdit* edtAccMin;
    QLineEdit* edtAccMax;
    QLineEdit* edtAdjMin;
    QLineEdit* edtAdjMax;
    QLineEdit* edtFreeDefault;
    QLineEdit* edtFreeMin;
    QLineEdit* edtFreeMax;
    QCheckBox* chkOnlyInteger;
    QGroupBox* grpValues;
    QTableWidget* grdValues;
    // Tabulars
    QWidget* pnlTabular;
    QLineEdit* edtIndexVar;
    QComboBox* cbInterpolation;
    QLineEdit* edtFilename;
    QSpinBox* spnColumn;
    QLabel* lblColumnNote;
    QComboBox* cbDelimiters;
    QCheckBox* chkTreatAsOne;
    // Auxiliary functions
    QWidget* pnlArguments;
    QSpinBox* spnArgCount;
    QLineEdit* edtArguments;
    // Special states
    QWidget* pnlSpecial;
    QComboBox* cbSpKind;
    QGroupBox* grpSpecial;
    QLineEdit* edtDependsOn;
    QLineEdit* edtDelay;
    QLineEdit* edtInitialValue;
    QLineEdit* edtCondition;
    QLineEdit* edtStepValue;
    QLineEdit* edtOffset;
    QList<QWidget*> FSpecialRows;  // the label-and-field rows of the special fields
    // Available names
    QToolButton* FToggles[8];
    QTableWidget* grdAvailable;
    QPushButton* btnOK;
};
