// The main window: hosts the child windows of the program in a multiple-document area.
#pragma once

#include <QMainWindow>

class QMdiArea;

class TfrmMain : public QMainWindow {
  Q_OBJECT
public:
  explicit TfrmMain(QWidget* parent = nullptr);
  QMdiArea* MdiArea() const { return FMdiArea; }

private:
  QMdiArea* FMdiArea;
};
