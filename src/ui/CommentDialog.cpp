// The comment dialog.
#include "ui/CommentDialog.h"

#include "model/Model.h"
#include "ui/HelpButton.h"
#include "ui/ModelLists.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

// Lays out one text field with OK, Cancel and a help button for Comment.html. Only OK changes the
// model, through btnOKClick; Cancel rejects and leaves the model untouched.
TfrmComment::TfrmComment(QWidget* parent) : QDialog(parent), FText(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Comment"));
    FText->setObjectName(QStringLiteral("edtComment"));
    FText->setMinimumWidth(380);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("C&omment:"), FText);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    AddHelpButton(buttons, this, QStringLiteral("Comment.html"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmComment::btnOKClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

// Must run before the dialog is shown. With a null comment the field starts empty and OK inserts a
// new comment at position.
void TfrmComment::Init(TModel* model, int position, TComponentType kind, TModelComponent* comment)
{
    FModel = model;
    FPosition = position;
    FKind = kind;
    FComment = comment;
    FText->setText(comment ? CommentText(comment->Name) : QString());
}

void TfrmComment::btnOKClick()
{
    // The typed text goes through NewComment even when editing, so an edited comment gets the same
    // name form as a new one. In the rename branch fresh is only read for its Name and is then
    // released.
    std::unique_ptr<TModelComponent> fresh = NewComment(FKind, FText->text().trimmed());
    if (FComment) {
        FComment->Name = fresh->Name;
        // The model's entry at FPosition is renamed as well, so both hold the new name.
        RenameEntry(*FModel, FKind, FPosition, FComment->Name);
    } else {
        InsertComponent(*FModel, FPosition, std::move(fresh));
    }
    accept();
}
