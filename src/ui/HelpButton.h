// The "&Help" button and the F1 key of a dialog: both open the dialog's page of the manual.
#pragma once

#include <QString>

class QDialogButtonBox;
class QWidget;

// Opens the manual page (a file name in the manual folder); a failure is shown in an error box.
void ShowHelpPage(QWidget* parent, const QString& page);
// Adds "&Help" to the buttons and binds F1 of the window to the same page.
void AddHelpButton(QDialogButtonBox* buttons, QWidget* window, const QString& page);
// The manual page of a child window of the main window, which F1 there opens (the main window's
// Help command asks the active child).
void SetHelpPage(QWidget* window, const QString& page);
QString HelpPageOf(const QWidget* window);
// Binds F1 of the window (and its children) to the page.
void BindHelpKey(QWidget* window, const QString& page);
