// Kind-generic list edits.
#include "ui/ModelLists.h"

#include "model/Model.h"

namespace {

// Calls action with the typed list of the kind.
template <class TAction>
void WithList(TModel& model, TComponentType kind, TAction action)
{
    // Maps the kind to its list member. Each case passes a list of a different type to the same
    // generic lambda, so the lambda is instantiated once per list type.
    switch (kind) {
        case tpStateVar: action(model.StateVars); break;
        case tpAuxVar: action(model.AuxVars); break;
        case tpPseudo: action(model.PseudoConstants); break;
        case tpConPar: action(model.Parameters); break;
        case tpTabular: action(model.Tabulars); break;
        case tpAuxFunc: action(model.AuxFuncs); break;
        case tpSpecStat: action(model.SpecStates); break;
        // Any other kind stops at the assertion in debug builds; in release builds Q_ASSERT is
        // compiled out and nothing happens.
        default: Q_ASSERT(false && "only the seven component kinds have lists");
    }
}

}  // namespace

void InsertComponent(TModel& model, int position, std::unique_ptr<TModelComponent> component)
{
    const TComponentType kind = component->Kind();
    WithList(model, kind, [&](auto& list) {
        using TItem = std::remove_pointer_t<decltype(list.Object(0))>;
        const QString name = component->Name;
        // qBound clamps the position to 0..Count: -1 inserts first, and anything past the end
        // appends. release hands ownership to the list; the name is copied beforehand.
        list.Insert(qBound(0, position, list.Count()), name, static_cast<TItem*>(component.release()));
    });
}

void RenameEntry(TModel& model, TComponentType kind, int position, const QString& name)
{
    WithList(model, kind, [&](auto& list) { list.Rename(position, name); });
}

void ExchangeEntries(TModel& model, TComponentType kind, int a, int b)
{
    WithList(model, kind, [&](auto& list) { list.Exchange(a, b); });
}

void DeleteEntry(TModel& model, TComponentType kind, int position)
{
    WithList(model, kind, [&](auto& list) { list.Delete(position); });
}
