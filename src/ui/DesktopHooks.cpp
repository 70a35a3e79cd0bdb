// The core's hooks answered by the desktop's services.
#include "ui/DesktopHooks.h"

#include "host/CallDLL.h"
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
    SetBrowserOpener([](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); });
    SetTextEditorOpener([](const QString& fileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); });
    SetWarningHandler([](const QString& message) {
        QMessageBox::warning(DialogParent(), QStringLiteral("Warning"), message);
    });
    SetModelErrorBox([](const QString& message) {
        QMessageBox::critical(DialogParent(), QStringLiteral("Error"), message);
    });
}
