// The preferences dialog.
#include "ui/DefPrefs.h"

#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The formats offered in each of the three format lists; every entry passes IsValidFormat. The
// lists are editable, so a typed format is checked by CheckFormat when its field is left.
const QStringList kFormats{QStringLiteral("0.####"),      QStringLiteral("0.######"),    QStringLiteral("0.0000"),
                           QStringLiteral("0.000000"),    QStringLiteral("###0.00####"), QStringLiteral("0.####E+0"),
                           QStringLiteral("0.######E+0"), QStringLiteral("0.00000000E-00")};

// Creates a check box owned by parent and gives it the object name, so findChild can locate the
// box by that name.
QCheckBox* NewCheck(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// Builds an editable combo box whose typed text never joins its item list (NoInsert). The list
// keeps only the given items, and the typed text is read back with currentText.
QComboBox* NewEditableList(const QStringList& items, const char* name, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(items);
    return box;
}

// Trims folder and ends a non-empty one with a forward slash, e.g. " C:/tools " becomes
// "C:/tools/". An empty text stays empty, and a text already ending in '/' is only trimmed.
QString WithTrailingSeparator(QString folder)
{
    folder = folder.trimmed();
    if (!folder.isEmpty() && !folder.endsWith(u'/')) folder += u'/';
    return folder;
}

}  // namespace

// Matches the whole text against the rule given in the header. "0.####E+0" passes (digits,
// fraction, exponent) and so does "###0.00####". "0E+0" fails because an exponent needs a fraction
// before it, and "1.5" fails because only 0 and # count as digit places. The expression is built
// once, on the first call.
bool TfrmDefPrefs::IsValidFormat(const QString& format)
{
    static const QRegularExpression valid(QStringLiteral("^[0#]+(\\.[0#]+([Ee][+-][0#]+)?)?$"));
    return valid.match(format).hasMatch();
}

// FTabs is created in the initializer list because each Build* page is added to it at once. The
// fields keep their widget defaults until Init fills them.
TfrmDefPrefs::TfrmDefPrefs(QWidget* parent) : QDialog(parent), FTabs(new QTabWidget(this))
{
    setWindowTitle(QStringLiteral("Preferences"));
    FTabs->addTab(BuildGeneral(), QStringLiteral("General"));
    FTabs->addTab(BuildCompilation(), QStringLiteral("Compilation"));
    FTabs->addTab(BuildTables(), QStringLiteral("Tables and graphs"));
    FTabs->addTab(BuildExport(), QStringLiteral("Export data"));
    // Accepting writes nothing by itself: values reach the preferences only through Store.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
    AddHelpButton(buttons, this, QStringLiteral("Preferences.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FTabs);
    layout->addWidget(buttons);
    resize(640, 440);
}

// Builds the General page as a column of check boxes, pushed to the top by a stretch.
QWidget* TfrmDefPrefs::BuildGeneral()
{
    auto* page = new QWidget(this);
    chkSpeedButtons = NewCheck(QStringLiteral("Show speed &buttons"), "chkSpeedButtons", page);
    chkDomainCheck =
        NewCheck(QStringLiteral("Domain chec&k on parameters and initial values at start of run"), "chkDomainCheck", page);
    chkSaveMessage = NewCheck(QStringLiteral("Give &save message when simulation is completed"), "chkSaveMessage", page);
    chkAskSaveAbort = NewCheck(QStringLiteral("Give s&ave message when simulation is aborted"), "chkAskSaveAbort", page);
    chkWarnClosing = NewCheck(QStringLiteral("&Warn before closing windows"), "chkWarnClosing", page);
    auto* layout = new QVBoxLayout(page);
    for (QCheckBox* box : {chkSpeedButtons, chkDomainCheck, chkSaveMessage, chkAskSaveAbort, chkWarnClosing})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget* TfrmDefPrefs::BuildCompilation()
{
    auto* page = new QWidget(this);
    auto* syntax = new QGroupBox(QStringLiteral("Target language"), page);
    rbDelphi = new QRadioButton(QStringLiteral("&Delphi syntax"), syntax);
    rbDelphi->setObjectName(QStringLiteral("rbDelphi"));
    rbCJava = new QRadioButton(QStringLiteral("&C/Java syntax"), syntax);
    rbCJava->setObjectName(QStringLiteral("rbCJava"));
    auto* syntaxLayout = new QHBoxLayout(syntax);
    syntaxLayout->addWidget(rbDelphi);
    syntaxLayout->addWidget(rbCJava);
    syntaxLayout->addStretch();
    // The shipped template is written for the C syntax; the other one has no standard template.
    connect(rbDelphi, &QRadioButton::clicked, this, [this] {
        // clicked fires only on a user click, not on the setChecked call in Init. The warning
        // therefore appears only when the user picks a syntax that DefaultCompilerType does not
        // name (0 is Delphi and 1 is C/Java, as Init and Store map them).
        if (TPreferences::DefaultCompilerType != 0)
            ShowWarningBox(this, QStringLiteral("No standard template for Delphi available"));
    });
    connect(rbCJava, &QRadioButton::clicked, this, [this] {
        if (TPreferences::DefaultCompilerType != 1)
            ShowWarningBox(this, QStringLiteral("No standard template for C/Java available"));
    });

    edtTemplateDir = new QLineEdit(page);
    edtTemplateDir->setObjectName(QStringLiteral("edtTemplateDir"));
    edtCompilerDir = new QLineEdit(page);
    edtCompilerDir->setObjectName(QStringLiteral("edtCompilerDir"));
    auto* browseTemplate = new QPushButton(QStringLiteral("B&rowse.."), page);
    auto* browseCompiler = new QPushButton(QStringLiteral("&Browse..."), page);
    auto* restore = new QPushButton(QStringLiteral("Restore default template"), page);
    restore->setObjectName(QStringLiteral("btnRestoreTemplate"));
    // A canceled folder dialog gives back the start text, so the field is only written when
    // another folder was chosen.
    connect(browseTemplate, &QPushButton::clicked, this, [this] {
        const QString folder = ChooseFolder(edtTemplateDir->text());
        if (folder != edtTemplateDir->text()) edtTemplateDir->setText(folder);
    });
    connect(browseCompiler, &QPushButton::clicked, this,
            [this] { edtCompilerDir->setText(ChooseFolder(edtCompilerDir->text())); });
    // The default template can only be restored for the syntax it is written for. Example:
    // DefaultCompilerType is 1 and Delphi is checked, so chosen is 0, the C/Java message is shown
    // and neither field changes. With C/Java checked, the template field gets the FDefaultDir that
    // Init stored and the compiler field gets the default compiler folder.
    connect(restore, &QPushButton::clicked, this, [this] {
        const int chosen = rbDelphi->isChecked() ? 0 : 1;
        if (chosen != TPreferences::DefaultCompilerType) {
            ShowWarningBox(this, TPreferences::DefaultCompilerType == 1
                                     ? QStringLiteral("Default template only available for C/Java")
                                     : QStringLiteral("Default template only available for Delphi"));
            return;
        }
        edtTemplateDir->setText(FDefaultDir);
        edtCompilerDir->setText(TPreferences::DefaultCompilerDir());
    });

    // Column 1 holds the text fields and takes all extra width; the restore button sits under
    // them, left aligned.
    auto* folders = new QGridLayout;
    auto* templateLabel = new QLabel(QStringLiteral("&Template directory:"), page);
    templateLabel->setBuddy(edtTemplateDir);
    auto* compilerLabel = new QLabel(QStringLiteral("&Main dir compiler (excluding /bin):"), page);
    compilerLabel->setBuddy(edtCompilerDir);
    folders->addWidget(templateLabel, 0, 0);
    folders->addWidget(edtTemplateDir, 0, 1);
    folders->addWidget(browseTemplate, 0, 2);
    folders->addWidget(compilerLabel, 1, 0);
    folders->addWidget(edtCompilerDir, 1, 1);
    folders->addWidget(browseCompiler, 1, 2);
    folders->addWidget(restore, 2, 1, Qt::AlignLeft);
    folders->setColumnStretch(1, 1);

    chkCleanup = NewCheck(QStringLiteral("Clean &up intermediate files"), "chkCleanup", page);
    chkSortFormulas = NewCheck(QStringLiteral("&Sort formulas before compile"), "chkSortFormulas", page);
    chkQuickCompile =
        NewCheck(QStringLiteral("&Quick compile (lower optimisation, for large models)"), "chkQuickCompile", page);
    chkCheckCompat = NewCheck(QStringLiteral("Chec&k syntax compatibility (pre 1.3.0)"), "chkCheckCompat", page);
    chkDebugCode = NewCheck(QStringLiteral("&Include debug code"), "chkDebugCode", page);
    chkConditionCode = NewCheck(QStringLiteral("I&nclude code for conditionals"), "chkConditionCode", page);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(syntax);
    layout->addLayout(folders);
    for (QCheckBox* box : {chkCleanup, chkSortFormulas, chkQuickCompile, chkCheckCompat, chkDebugCode, chkConditionCode})
        layout->addWidget(box);
    layout->addStretch();
    return page;
}

QWidget* TfrmDefPrefs::BuildTables()
{
    auto* page = new QWidget(this);
    // The bounds are editable combo boxes with no items, so they act as plain text fields while
    // sharing the format lists' editing signals.
    cbFormatDefault = NewEditableList(kFormats, "cbFormatDefault", page);
    edtLowerBound = NewEditableList({}, "edtLowerBound", page);
    cbFormatSmall = NewEditableList(kFormats, "cbFormatSmall", page);
    edtUpperBound = NewEditableList({}, "edtUpperBound", page);
    cbFormatLarge = NewEditableList(kFormats, "cbFormatLarge", page);
    cbRowNames = new QComboBox(page);
    cbRowNames->addItem(QStringLiteral("Always"));
    cbRowUnits = new QComboBox(page);
    cbRowUnits->setObjectName(QStringLiteral("cbRowUnits"));
    // The item order is the stored coding: for units, index 1 means Always. For sources, Init and
    // Store use the index 0 to 2 directly.
    cbRowUnits->addItems({QStringLiteral("Never"), QStringLiteral("Always")});
    cbRowSources = new QComboBox(page);
    cbRowSources->setObjectName(QStringLiteral("cbRowSources"));
    cbRowSources->addItems({QStringLiteral("Never"), QStringLiteral("Only when comparing"), QStringLiteral("Always")});

    // Each field is checked when its editor loses focus or Return is pressed. A bad value reverts
    // to the text Init read for that field, not to the last valid entry typed in this dialog.
    connect(edtLowerBound->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckBound(edtLowerBound, QStringLiteral("lower bound"), FStoredLower); });
    connect(edtUpperBound->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckBound(edtUpperBound, QStringLiteral("upper bound"), FStoredUpper); });
    connect(cbFormatDefault->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckFormat(cbFormatDefault, QStringLiteral("format default"), FStoredDefault); });
    connect(cbFormatSmall->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckFormat(cbFormatSmall, QStringLiteral("format below lower bound"), FStoredSmall); });
    connect(cbFormatLarge->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { CheckFormat(cbFormatLarge, QStringLiteral("format above upper bound"), FStoredLarge); });

    auto* form = new QFormLayout(page);
    // Adds a labelled row whose label is the buddy of its field, so the & mnemonic in the caption
    // moves the focus into the field.
    auto row = [&](const QString& caption, QWidget* field) {
        auto* label = new QLabel(caption, page);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    row(QStringLiteral("&Default format:"), cbFormatDefault);
    row(QStringLiteral("&Lower bound:"), edtLowerBound);
    row(QStringLiteral("Format &below lower bound:"), cbFormatSmall);
    row(QStringLiteral("U&pper bound:"), edtUpperBound);
    row(QStringLiteral("Format &above upper bound:"), cbFormatLarge);
    row(QStringLiteral("Show row &names:"), cbRowNames);
    row(QStringLiteral("Show row &units:"), cbRowUnits);
    row(QStringLiteral("Show row &sources:"), cbRowSources);
    return page;
}

QWidget* TfrmDefPrefs::BuildExport()
{
    auto* page = new QWidget(this);
    chkInclNames = NewCheck(QStringLiteral("Include row of &names"), "chkInclNames", page);
    chkInclUnits = NewCheck(QStringLiteral("Include row of &units"), "chkInclUnits", page);
    chkInclSources = NewCheck(QStringLiteral("Include row of &sources"), "chkInclSources", page);
    chkShowPath = NewCheck(QStringLiteral("Show &full path of sources"), "chkShowPath", page);
    // Showing full paths matters only when sources are exported, so the path box is enabled only
    // while the sources box is checked.
    connect(chkInclSources, &QCheckBox::toggled, chkShowPath, &QWidget::setEnabled);
    spnDigits = new QSpinBox(page);
    spnDigits->setObjectName(QStringLiteral("spnDigits"));
    // Significant digits range from 1 to 17; 17 digits are enough to write any double so that it
    // reads back unchanged.
    spnDigits->setRange(1, 17);
    chkScientific = NewCheck(QStringLiteral("Scientific (&E-notation)"), "chkScientific", page);
    auto* digits = new QHBoxLayout;
    auto* digitsLabel = new QLabel(QStringLiteral("Number of significant &digits:"), page);
    digitsLabel->setBuddy(spnDigits);
    digits->addWidget(digitsLabel);
    digits->addWidget(spnDigits);
    digits->addStretch();
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(chkInclNames);
    layout->addWidget(chkInclUnits);
    layout->addWidget(chkInclSources);
    // The path box is indented by 20 pixels under the sources box it depends on.
    auto* indented = new QHBoxLayout;
    indented->addSpacing(20);
    indented->addWidget(chkShowPath);
    layout->addLayout(indented);
    layout->addLayout(digits);
    layout->addWidget(chkScientific);
    layout->addStretch();
    return page;
}

// Copies the stored settings into the fields and keeps the texts that the bound and format checks
// revert to.
void TfrmDefPrefs::Init(const TPreferences& preferences)
{
    chkSpeedButtons->setChecked(preferences.SpeedButtons());
    chkDomainCheck->setChecked(preferences.DomainCheck());
    chkSaveMessage->setChecked(preferences.GiveSaveMessage());
    chkAskSaveAbort->setChecked(preferences.AskSaveAbort());
    (preferences.CompilerType() == 0 ? rbDelphi : rbCJava)->setChecked(true);
    edtTemplateDir->setText(preferences.TemplateDir());
    edtCompilerDir->setText(preferences.CompilerDir());
    // FDefaultDir is what the restore button puts back into the template field.
    FDefaultDir = preferences.DefaultDir();
    chkCleanup->setChecked(preferences.CleanupFiles());
    chkSortFormulas->setChecked(preferences.SortFormulas());
    chkQuickCompile->setChecked(preferences.QuickCompile());
    chkCheckCompat->setChecked(preferences.CheckCompat());
    chkDebugCode->setChecked(preferences.InclDebugCode());
    chkConditionCode->setChecked(preferences.InclConditionCode());
    // The stored texts are kept apart from the fields because CheckBound and CheckFormat revert to
    // them after a bad entry.
    FStoredLower = preferences.FormatLowerBound();
    FStoredUpper = preferences.FormatUpperBound();
    FStoredDefault = preferences.FormatDefault();
    FStoredSmall = preferences.FormatSmall();
    FStoredLarge = preferences.FormatLarge();
    edtLowerBound->setCurrentText(FStoredLower);
    edtUpperBound->setCurrentText(FStoredUpper);
    cbFormatDefault->setCurrentText(FStoredDefault);
    cbFormatSmall->setCurrentText(FStoredSmall);
    cbFormatLarge->setCurrentText(FStoredLarge);
    cbRowUnits->setCurrentIndex(preferences.ShowRowUnits() ? 1 : 0);
    // The stored row-source value is clamped to the three list entries, e.g. 5 becomes 2 and -1
    // becomes 0.
    cbRowSources->setCurrentIndex(qBound(0, preferences.ShowRowSources(), 2));
    chkInclNames->setChecked(preferences.InclRowNames());
    chkInclUnits->setChecked(preferences.InclRowUnits());
    chkInclSources->setChecked(preferences.InclRowSources());
    chkShowPath->setChecked(preferences.ShowPathSources());
    // setChecked emits toggled only when the state changes, so the enabled state of the path box
    // is set here directly rather than left to the connection.
    chkShowPath->setEnabled(preferences.InclRowSources());
    spnDigits->setValue(preferences.FormatNumDigits());
    chkScientific->setChecked(preferences.FormatScientific());
    // The dialog always opens on the General page.
    FTabs->setCurrentIndex(0);
}

// Writes the fields through the preferences' setters. The compiler type is 0 for Delphi and 1 for
// C/Java, and both folders get a trailing slash.
void TfrmDefPrefs::Store(TPreferences& preferences) const
{
    preferences.SetGeneralPrefs(chkSpeedButtons->isChecked(), chkSaveMessage->isChecked(), chkAskSaveAbort->isChecked(),
                                chkDomainCheck->isChecked());
    // The compiler folder is passed before the template folder.
    preferences.SetCompilerTypeAndDirs(rbDelphi->isChecked() ? 0 : 1, WithTrailingSeparator(edtCompilerDir->text()),
                                       WithTrailingSeparator(edtTemplateDir->text()));
    preferences.SetCompilerPrefs(chkCleanup->isChecked(), chkSortFormulas->isChecked(), chkDebugCode->isChecked(),
                                 chkConditionCode->isChecked());
    preferences.SetQuickCompile(chkQuickCompile->isChecked());
    preferences.SetCompatCheck(chkCheckCompat->isChecked());
    // Units are stored as a flag (index 1 is Always). Bound and format texts are trimmed, so "
    // 0.001 " is stored as "0.001".
    preferences.SetTableGraphPrefs(cbRowUnits->currentIndex() == 1, cbRowSources->currentIndex(),
                                   edtLowerBound->currentText().trimmed(), edtUpperBound->currentText().trimmed(),
                                   cbFormatDefault->currentText().trimmed(), cbFormatSmall->currentText().trimmed(),
                                   cbFormatLarge->currentText().trimmed());
    preferences.SetRawDataPrefs(chkInclNames->isChecked(), chkInclUnits->isChecked(), chkInclSources->isChecked(),
                                chkShowPath->isChecked(), chkScientific->isChecked(), spnDigits->value());
}

// Leaves a number that IsValidFloat accepts exactly as typed. Otherwise it shows an error naming
// the field, puts the stored text back and keeps the focus in the field so it can be corrected.
void TfrmDefPrefs::CheckBound(QComboBox* field, const QString& what, const QString& stored)
{
    const QString text = field->currentText().trimmed();
    if (IsValidFloat(text)) return;
    ShowErrorBox(this, QStringLiteral("Invalid numeric format for ") + what + QStringLiteral("\r\nReverting to ") + stored);
    field->setCurrentText(stored);
    field->setFocus();
}

// Unlike CheckBound, this writes the trimmed text back into the field before the check, so a valid
// " 0.00 " is left as "0.00". An invalid format reverts to the stored one.
void TfrmDefPrefs::CheckFormat(QComboBox* field, const QString& what, const QString& stored)
{
    const QString text = field->currentText().trimmed();
    field->setCurrentText(text);
    if (IsValidFormat(text)) return;
    ShowErrorBox(this, QStringLiteral("Invalid specifier for ") + what + QStringLiteral("\r\nReverting to ") + stored);
    field->setCurrentText(stored);
    field->setFocus();
}

// Opens a folder chooser at start. A canceled dialog returns an empty text, so start comes back
// unchanged, while a chosen folder gets a trailing slash. The process's working folder is set back
// to the user folder either way.
QString TfrmDefPrefs::ChooseFolder(const QString& start)
{
    const QString chosen = QFileDialog::getExistingDirectory(this, QStringLiteral("Select a folder"), start);
    QDir::setCurrent(RootContainer().UserDir());
    return chosen.isEmpty() ? start : WithTrailingSeparator(chosen);
}
