#include "ui/MainWindow.h"

#include <QMdiArea>

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), FMdiArea(new QMdiArea(this)) {
  setWindowTitle(QStringLiteral("Zelto"));
  setCentralWidget(FMdiArea);
  resize(1024, 720);
}
