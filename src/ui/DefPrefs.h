// The preferences dialog ("Preferences"): the user's settings on four pages (general, compilation,
// tables and graphs, export data). Init fills it from the preferences; OK writes them back at once
// (the settings file is written when the program saves its settings). Number bounds and number
// formats are checked when their field is left and revert to the stored value when wrong.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TPreferences;

class TfrmDefPrefs : public QDialog {
    Q_OBJECT

public:
    explicit TfrmDefPrefs(QWidget* parent = nullptr);

    void Init(const TPreferences& preferences);
    // Writes the dialog's values into the preferences.
    void Store(TPreferences& preferences) const;

    // A number format: digit places ("0" or "#"), optionally a fraction of digit places, and only
    // after a fraction optionally "E" or "e", a sign and digit places.
    static bool IsValidFormat(const QString& format);

    QTabWidget* Tabs() const { return FTabs; }

private:
    QWidget* BuildGeneral();
    QWidget* BuildCompilation();
    QWidget* BuildTables();
    QWidget* BuildExport();
    void CheckBound(QComboBox* field, const QString& what, const QString& stored);
    void CheckFormat(QComboBox* field, const QString& what, const QString& stored);
    QString ChooseFolder(const QString& start);

    QTabWidget* FTabs;
    // General
    QCheckBox* chkSpeedButtons;
    QCheckBox* chkDomainCheck;
    QCheckBox* chkSaveMessage;
    QCheckBox* chkAskSaveAbort;
    QCheckBox* chkWarnClosing;
    // Compilation
    QRadioButton* rbDelphi;
    QRadioButton* rbCJava;
    QLineEdit* edtTemplateDir;
    QLineEdit* edtCompilerDir;
    QCheckBox* chkCleanup;
    QCheckBox* chkSortFormulas;
    QCheckBox* chkQuickCompile;
    QCheckBox* chkCheckCompat;
    QCheckBox* chkDebugCode;
    QCheckBox* chkConditionCode;
    QString FDefaultDir;
    // Tables and graphs
    QComboBox* cbFormatDefault;
    QComboBox* edtLowerBound;
    QComboBox* cbFormatSmall;
    QComboBox* edtUpperBound;
    QComboBox* cbFormatLarge;
    QComboBox* cbRowNames;
    QComboBox* cbRowUnits;
    QComboBox* cbRowSources;
    QString FStoredLower, FStoredUpper, FStoredDefault, FStoredSmall, FStoredLarge;
    // Export data
    QCheckBox* chkInclNames;
    QCheckBox* chkInclUnits;
    QCheckBox* chkInclSources;
    QCheckBox* chkShowPath;
    QSpinBox* spnDigits;
    QCheckBox* chkScientific;
};
