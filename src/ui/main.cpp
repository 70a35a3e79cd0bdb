// The desktop program: installs the desktop's services for the core, creates the main window and
// opens the bundle named on the command line.
#include <QApplication>

#include "ui/DesktopHooks.h"
#include "ui/MainWindow.h"
#include "util/Utilities.h"

#include <stdexcept>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zelto"));
    InstallDesktopHooks();
    try {
        TfrmMain window;
        window.show();
        // The start dialog may ask to leave the program before it ran.
        if (!window.StartUp(QApplication::arguments().mid(1))) {
            window.close();
            return 0;
        }
        return QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, QStringLiteral("Zelto"), QString::fromLocal8Bit(error.what()));
        return 1;
    }
}
