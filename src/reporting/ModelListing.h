// The listings of a model: a plain text for printing (written to a file) and an HTML page for the
// listing window and for printing through the HTML view. Both walk the model in the same order:
// general data, array families, then each kind of component. Components the user may not see are
// listed as "Variable is protected"; their details only with the right to view attributes.
#pragma once

#include <QString>

class QTextStream;
class TModel;
class TModelRights;

// The text listing of model, each line behind margin blanks (at most 43), written to a new file.
// rights: what the user may see; none shows everything. Returns "Error creating file", the file
// name and the cause, each on its own line; empty on success.
[[nodiscard]] QString PrintListing(const TModel& model, const TModelRights* rights, const QString& fileName,
                                   int margin);
// The same listing as text, without writing a file.
QString TextListing(const TModel& model, const TModelRights* rights, int margin);
// Appends the HTML listing of model to dest.
void HTMLListing(const TModel& model, const TModelRights* rights, QTextStream& dest);
// The component a link of the HTML listing points at (its target is the encoded name).
QString ComponentOfListingLink(const QString& linkTarget);
