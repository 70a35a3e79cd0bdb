// The general-data dialog.
#include "ui/ModelGeneral.h"

#include "model/Model.h"
#include "ui/GridEditing.h"
#include "ui/HelpButton.h"
#include "ui/MessageBoxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

// Every child widget is created with the dialog as parent, so Qt deletes them along with it. The
// family grid starts with one row and two columns: the name and the size.
TfrmModelGeneral::TfrmModelGeneral(QWidget* parent)
    : QDialog(parent),
      FName(new QLineEdit(this)),
      FVersion(new QLineEdit(this)),
      FDate(new QLabel(this)),
      FTimeUnit(new QLineEdit(this)),
      FDescription(new QPlainTextEdit(this)),
      FAuthors(new QPlainTextEdit(this)),
      FReferences(new QPlainTextEdit(this)),
      FFamilies(new QTableWidget(1, 2, this))
{
    setWindowTitle(QStringLiteral("Model definition: general"));
    // Object names let these fields be found with findChild as well as through the accessor
    // functions.
    FName->setObjectName(QStringLiteral("edtName"));
    FVersion->setObjectName(QStringLiteral("edtVersion"));
    FTimeUnit->setObjectName(QStringLiteral("edtTimeUnit"));
    FDescription->setObjectName(QStringLiteral("memDescription"));
    FFamilies->setObjectName(QStringLiteral("grdFamilies"));
    // Tab moves the focus instead of inserting a tab character, so the keyboard passes through the
    // three memos the same way it passes through the line edits.
    for (QPlainTextEdit* memo : {FDescription, FAuthors, FReferences}) {
        memo->setTabChangesFocus(true);
        memo->setMinimumHeight(54);
    }

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Name:"), FName);
    auto* versionRow = new QHBoxLayout;
    versionRow->addWidget(FVersion);
    versionRow->addSpacing(12);
    versionRow->addWidget(new QLabel(QStringLiteral("Date:"), this));
    versionRow->addWidget(FDate, 1);
    auto* versionLabel = new QLabel(QStringLiteral("&Version:"), this);
    // This row's field is a layout, not a widget, so the label is built by hand and given the
    // version edit as its buddy; Alt+V then focuses that edit.
    versionLabel->setBuddy(FVersion);
    form->addRow(versionLabel, versionRow);
    form->addRow(QStringLiteral("&Time unit:"), FTimeUnit);
    form->addRow(QStringLiteral("&Description:"), FDescription);
    form->addRow(QStringLiteral("&Authors:"), FAuthors);
    form->addRow(QStringLiteral("&References:"), FReferences);

    auto* familyBox = new QGroupBox(QStringLiteral("Array families"), this);
    FFamilies->setHorizontalHeaderLabels({QStringLiteral("Family name"), QStringLiteral("Size")});
    FFamilies->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    FFamilies->verticalHeader()->setDefaultSectionSize(22);
    // Every cell edit calls EnsureSpareRow on the grid. Init blocks the grid's signals while it
    // fills the grid, so loading does not trigger it.
    connect(FFamilies, &QTableWidget::cellChanged, this, [this] { EnsureSpareRow(FFamilies); });
    auto* familyLayout = new QVBoxLayout(familyBox);
    familyLayout->addWidget(FFamilies);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, this, QStringLiteral("ModelGeneral.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmModelGeneral::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* columns = new QHBoxLayout;
    columns->addLayout(form, 3);
    columns->addWidget(familyBox, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addWidget(buttons);
    resize(760, 420);
}

void TfrmModelGeneral::Init(TModel* model, int familyIndex)
{
    FModel = model;
    FName->setText(model->MName);
    FVersion->setText(model->MVer);
    FDate->setText(model->MDate);
    FTimeUnit->setText(model->MTimeUnit);
    FDescription->setPlainText(model->MDesc);
    FAuthors->setPlainText(model->MAuthors);
    FReferences->setPlainText(model->MReferences);
    const TNamedList<TFamilyInfo>* families = model->ArrayFamilies();
    const int count = families ? families->Count() : 0;
    // Without the block, each SetCellText would emit cellChanged and run EnsureSpareRow once per
    // filled cell.
    FFamilies->blockSignals(true);
    // One row more than there are families leaves an empty last row. With no family list, families
    // is null, the count is 0 and only that empty row is shown.
    FFamilies->setRowCount(count + 1);
    for (int i = 0; i < count; ++i) {
        SetCellText(FFamilies, i, 0, families->Object(i)->Identity);
        SetCellText(FFamilies, i, 1, families->Object(i)->TransName);
    }
    FFamilies->blockSignals(false);
    // With 3 families, familyIndex 2 focuses the name cell of the third row. A familyIndex of -1
    // or 3 focuses the Name field instead.
    if (familyIndex >= 0 && familyIndex < count) FocusCell(FFamilies, familyIndex, 0);
    else FName->setFocus();
}

TGeneralData TfrmModelGeneral::Data() const
{
    TGeneralData data{FName->text(), FVersion->text(), FTimeUnit->text(), FDescription->toPlainText(),
                      FAuthors->toPlainText(), FReferences->toPlainText(), {}};
    // Every row is read, including the empty trailing one, as a pair of name and size texts.
    for (int row = 0; row < FFamilies->rowCount(); ++row)
        data.Families.append({CellText(FFamilies, row, 0), CellText(FFamilies, row, 1)});
    return data;
}

void TfrmModelGeneral::btnOKClick()
{
    // Commits any open cell editor first, so text that is still being typed is in the grid when
    // Data reads it.
    CommitGridEdit(FFamilies);
    const TGeneralData data = Data();
    const TRuleProblem problem = ValidateGeneralData(data);
    if (!problem.IsOk()) {
        ShowErrorBox(this, problem.Message);
        // Name, version and time-unit problems focus their own field. Any other field is treated
        // as a family cell, where problem.Row counts from 1 (Row 1 is grid row 0).
        switch (problem.Field) {
            case TDialogField::Name: FName->setFocus(); break;
            case TDialogField::Version: FVersion->setFocus(); break;
            case TDialogField::TimeUnit: FTimeUnit->setFocus(); break;
            default: FocusCell(FFamilies, problem.Row - 1, problem.Column); break;
        }
        return;
    }
    // The model changes only after validation passes. On a problem the dialog stays open and the
    // model is left as it was.
    ApplyGeneralData(*FModel, data);
    accept();
}
