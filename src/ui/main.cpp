// The desktop program.
#include <QApplication>

#include "ui/MainWindow.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Zelto"));
  TfrmMain window;
  window.show();
  return QApplication::exec();
}
