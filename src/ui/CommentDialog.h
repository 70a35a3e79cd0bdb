// The comment dialog ("Comment"): a heading line between the components of one kind. A comment is
// a component whose name is the text between underscores; the dialog edits that text and either
// renames the existing comment or inserts a new one at the given position.
#pragma once

#include "model/ModelTypes.h"

#include <QDialog>

class QLineEdit;
class TModel;
class TModelComponent;

class TfrmComment : public QDialog {
    Q_OBJECT

public:
    explicit TfrmComment(QWidget* parent = nullptr);

    // position: where the comment stands (existing) or goes (new, before the entry there).
    void Init(TModel* model, int position, TComponentType kind, TModelComponent* comment);
    QLineEdit* edtComment() const { return FText; }

public slots:
    void btnOKClick();

private:
    TModel* FModel = nullptr;
    int FPosition = 0;
    TComponentType FKind = tpStateVar;
    TModelComponent* FComment = nullptr;
    QLineEdit* FText;
};
