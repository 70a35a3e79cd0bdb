/*
 * Asks the help provider to open a manual page and shows any error text it returns in a warning
 * box.
 */
#include "ui/ShowHelp.h"

#include "workspace/HelpProvider.h"

#include <QMessageBox>
#include <QString>

void ShowHelpPage(QWidget* parent, const QString& page)
{
    const QString error = HelpProvider().ShowHelp(page);
    if (!error.isEmpty()) QMessageBox::warning(parent, QStringLiteral("Help"), error);
}
