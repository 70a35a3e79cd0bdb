// Opens a page of the manual from a window, and shows why when it cannot be opened.
#pragma once

class QString;
class QWidget;

void ShowHelpPage(QWidget* parent, const QString& page);
