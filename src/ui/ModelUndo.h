// Undo and redo of model edits. Each command of the model window is one step, kept as the model's
// snapshots before and after it (what the model file holds), so that every kind of edit (add,
// delete, change, rename with its formula rewrites, transfer, reorder, general data) undoes alike.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QUndoStack;
class TModel;

// Records the edit of one command: made before the command, it pushes the step when it goes out of
// scope if the model changed meanwhile. shown redraws the views after an undo or a redo.
class TModelEditStep {
public:
    TModelEditStep(QUndoStack& stack, TModel* model, QString text, std::function<void()> shown);
    ~TModelEditStep();
    TModelEditStep(const TModelEditStep&) = delete;
    TModelEditStep& operator=(const TModelEditStep&) = delete;

private:
    QUndoStack& FStack;
    TModel* FModel;
    QString FText;
    std::function<void()> FShown;
    QByteArray FBefore;
};
