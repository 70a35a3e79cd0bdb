// Small pieces shared by the experiment's child windows: message boxes, help pages by F1, and the
// command codes a child window sends to the main window.
#pragma once

#include "ui/ShowHelp.h"

#include <QString>

class QWidget;

// What a child window asks of the main window (sent with the window's command signal).
enum TMainCommand : int {
  cmdCommitEdits = 21,     // the experiment editor commits pending edits
  cmdDataDiscarded = 32,   // the experiment's results are gone: views freeze
  cmdReread = 41,          // windows re-read the experiment
  cmdSaveExperiment = 61,
  cmdCloseExperiment = 62,
  cmdPrintExperiment = 68,
  cmdAddGraph = 71,
  cmdAddTable = 72,
};

void ErrorBox(QWidget* parent, const QString& message);
void WarningBox(QWidget* parent, const QString& message);
// A question with Yes and No; true for Yes.
bool YesNoBox(QWidget* parent, const QString& question);
// Binds F1 on a dialog to its help page.
void AddHelpShortcut(QWidget* window, const QString& page);
// The help page of a child window of the main window: F1 there (the main window's Help command)
// opens it.
void SetHelpPage(QWidget* window, const QString& page);
// The help page of a child window, empty when it has none.
QString HelpPageOf(const QWidget* window);
