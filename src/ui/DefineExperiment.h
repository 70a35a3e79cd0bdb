// The experiment definition window: where the user edits the current experiment in place. Six
// pages: general texts, initial values of state variables, parameter values, the data source of
// each tabular, the run options (method, steps, errors, period, output control) and which outputs
// are stored and shown live. Every accepted change is written into the experiment at once through
// RecordChanged; numeric run options are checked when their field is left and a wrong entry is
// put back with a warning. Saving and closing are the main window's work, asked by command.
#pragma once

#include <QWidget>

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TExperiment;

class TfrmDefineExp : public QWidget {
    Q_OBJECT

public:
    enum TPage { pgGeneral, pgStates, pgParameters, pgTabulars, pgRunOptions, pgOutput };
    static constexpr int kMaxShownDuringRun = 6;

    explicit TfrmDefineExp(QWidget* parent = nullptr);

    void Init(TExperiment* someExperiment);
    // Commits the text of the field being edited into the experiment.
    void ForceChange();
    // The caption from the current experiment file.
    void ProcessChanges();
    void RequestClose();
    void GoToTabAndComponent(const QString& Title, const QString& CompName);

    TExperiment* Experiment() const { return FExperiment; }
    QTabWidget* Pages() const { return FPages; }
    QTableWidget* Grid(TPage page) const;
    // A run-option field by its label ("integration step", "simulation start time", ...).
    QLineEdit* Field(const QString& label) const;
    QRadioButton* FixedStepButton() const { return rbFixed; }
    QRadioButton* VariableStepButton() const { return rbVariable; }
    QComboBox* MethodList() const { return cbMethod; }
    // Chooses the source of the named tabular; returns false when cancelled. Replaceable for tests.
    using TSourceChooser =
        std::function<bool(const QString& name, QString& file, int& column, QString& delimiters, bool& multiple)>;
    void SetSourceChooser(TSourceChooser chooser) { FSourceChooser = std::move(chooser); }

signals:
    void command(int code);
    void captionChanged(const QString& caption);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    struct TListPage {
        QLineEdit* Search = nullptr;
        QCheckBox* AlsoDescriptions = nullptr;
        QComboBox* Category = nullptr;
        QTableWidget* Grid = nullptr;
        QLabel* Description = nullptr;
        QStringList Names, Descriptions;
    };

    QWidget* BuildGeneralPage();
    QWidget* BuildListPage(TListPage& page, const QString& alsoText, const QStringList& headings, int valueColumn);
    QWidget* BuildRunOptionsPage();
    QWidget* BuildOutputPage();
    void FillGeneral();
    void FillRunOptions();
    void BuildPage(TPage page);
    void FilterPage(TPage page);
    TListPage& ListPage(TPage page);
    void ShowRowDescription(TPage page);
    void ValueEdited(TPage page, int row, int column);
    void ChangeTabularSource();
    void OutputDoubleClicked(int row, int column);
    void SetAllOutputs(bool on);
    void ChooseDriverType(int type);
    void MethodChosen();
    void TimeSettingChosen(int setting);
    void OutputControlChosen(int code);
    void IniStepChosen(int kind);
    void ShowExpertFields();
    void ShowRunOptionFields();
    void NumericFieldLeft(QLineEdit* field);
    void ReadCsv();
    void SetIfChanged(QString& target, const QString& value);
    void SetIfChanged(int& target, int value);

    TExperiment* FExperiment = nullptr;
    bool Initializing = false;
    bool CloseRequested = false;
    bool FExpertShown = false;
    QStringList FixedStepDrivers, VarStepDrivers;
    int DriverType = 1;
    QString LastFixedDriver, LastVariableDriver;
    unsigned OutputsMask = 0xBE;
    TSourceChooser FSourceChooser;

    QTabWidget* FPages;
    QLabel* lblModel;
    QLabel* lblVersion;
    QLabel* lblDate;
    QLineEdit* edtDescription;
    QPlainTextEdit* memGoal;
    QPlainTextEdit* memRemarks;
    TListPage FStates, FParameters, FTabulars, FOutputs;
    QRadioButton* rbFixed;
    QRadioButton* rbVariable;
    QComboBox* cbMethod;
    QWidget* grpFixed;
    QWidget* grpVariable;
    QWidget* grpExpert;
    QCheckBox* chkShowExpert;
    QWidget* grpExpertFields;
    QRadioButton* rbIniMax;
    QRadioButton* rbIniGeom;
    QRadioButton* rbIniManual;
    QWidget* pnlManualIni;
    QRadioButton* rbDuring;
    QRadioButton* rbEnding;
    QRadioButton* rbOutput[4];
    QWidget* pnlDuration;
    QWidget* pnlEnd;
    QWidget* pnlOutputSteps;
    QWidget* pnlIntervalAtSteps;
    QWidget* pnlForcedInterval;
    QList<QLineEdit*> FFields;  // the numeric run-option fields, named by their labels
    QList<QLabel*> FUnitLabels;
    QToolButton* FKindButtons[6];
};
