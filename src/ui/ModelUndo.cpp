// Model edits as undo steps.
#include "ui/ModelUndo.h"

#include "model/Model.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <exception>

namespace {

class TModelEdit : public QUndoCommand {
public:
    TModelEdit(TModel& model, const QString& text, QByteArray before, QByteArray after, std::function<void()> shown)
        : QUndoCommand(text), FModel(model), FBefore(std::move(before)), FAfter(std::move(after)), FShown(std::move(shown))
    {
    }
    void undo() override { Restore(FBefore); }
    void redo() override
    {
        if (FDone) {  // the command itself made the edit when it was pushed
            FDone = false;
            return;
        }
        Restore(FAfter);
    }

private:
    void Restore(const QByteArray& snapshot)
    {
        FModel.RestoreSnapshot(snapshot);
        FShown();
    }

    TModel& FModel;
    QByteArray FBefore, FAfter;
    std::function<void()> FShown;
    bool FDone = true;
};

}  // namespace

TModelEditStep::TModelEditStep(QUndoStack& stack, TModel* model, QString text, std::function<void()> shown)
    : FStack(stack), FModel(model && !model->Blackbox() ? model : nullptr), FText(std::move(text)), FShown(std::move(shown))
{
    if (FModel) FBefore = FModel->Snapshot();
}

TModelEditStep::~TModelEditStep()
{
    if (!FModel) return;
    try {
        QByteArray after = FModel->Snapshot();
        if (after != FBefore) FStack.push(new TModelEdit(*FModel, FText, std::move(FBefore), std::move(after), FShown));
    } catch (const std::exception&) {
        // Out of memory for the snapshot: the edit stays made, only without its undo step.
    }
}
