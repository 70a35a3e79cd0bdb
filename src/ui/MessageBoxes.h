// The message boxes of the desktop program's dialogs: errors, warnings, information and questions.
// Every box goes through one replaceable handler, so that widget tests can answer a question and
// read what a user would have been told without a modal box waiting for them.
#pragma once

#include <QMessageBox>

#include <functional>

// Shows a box with the icon, text and buttons; returns the button chosen.
using TMessageBoxHandler = std::function<QMessageBox::StandardButton(
    QWidget* parent, QMessageBox::Icon icon, const QString& text, QMessageBox::StandardButtons buttons)>;

// Replaces the handler (an empty one restores the real boxes); returns the previous one.
TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler);

void ShowErrorBox(QWidget* parent, const QString& text);
void ShowWarningBox(QWidget* parent, const QString& text);
void ShowInformationBox(QWidget* parent, const QString& text);
// A question with Yes and No (or the given buttons); returns the button chosen.
QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                        QMessageBox::Icon icon = QMessageBox::Question);
