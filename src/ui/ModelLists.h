// Kind-generic edits of a model's component lists, for the model definition window and its
// dialogs: insert at a position, rename the list entry, exchange two entries, delete one. Each
// works on the list of the given kind; positions are 0-based.
#pragma once

#include "model/ModelTypes.h"

#include <QString>

#include <memory>

class TModel;
class TModelComponent;

// Inserts the component (of the list's kind) before the entry at position; at the end when
// position is the count.
void InsertComponent(TModel& model, int position, std::unique_ptr<TModelComponent> component);
void RenameEntry(TModel& model, TComponentType kind, int position, const QString& name);
void ExchangeEntries(TModel& model, TComponentType kind, int a, int b);
void DeleteEntry(TModel& model, TComponentType kind, int position);
