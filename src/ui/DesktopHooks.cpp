// The core's hooks answered by the desktop's services.
#include "ui/DesktopHooks.h"

#include "host/CallDLL.h"
#include "ui/HelpWindow.h"
#include "util/Utilities.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

namespace {

QWidget* DialogParent()
{
    return QApplication::activeWindow();
}

}  // namespace

void InstallDesktopHooks()
{
    // Help pages open in the program's own help window; the system's browser only on request.
    SetBrowserOpener([](const QString& url) {
        TfrmHelp::Instance().ShowUrl(QUrl(url));
        return true;
    });
    SetTextEditorOpener([](const QString& fileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); });
    SetWarningHandler([](const QString& message) {
        QMessageBox::warning(DialogParent(), QStringLiteral("Warning"), message);
    });
    SetModelErrorBox([](const QString& message) {
        QMessageBox::critical(DialogParent(), QStringLiteral("Error"), message);
    });
}
