// The "&Help" button and the F1 key of a dialog: both open the dialog's page of the manual.
#pragma once

#include "ui/ChildWindowSupport.h"
#include "ui/ShowHelp.h"

#include <QString>

class QDialogButtonBox;
class QWidget;

// Adds "&Help" to the buttons and binds F1 of the window to the same page.
void AddHelpButton(QDialogButtonBox* buttons, QWidget* window, const QString& page);
// Binds F1 of the window (and its children) to the page.
void BindHelpKey(QWidget* window, const QString& page);
