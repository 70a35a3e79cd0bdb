// Shared pieces of the widget tests: the application object, a copy of the shipped example bundle
// in a temporary folder, and a watcher that answers modal boxes so that no test waits for a user.
#pragma once

#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

class QTimer;

// With ZELTO_SCREENSHOT_DIR set, saves a picture of the window there as name + ".png".
void Screenshot(QWidget* window, const QString& name);

// A shipped example model ("Logistic" unless named) copied into a fresh temporary folder.
class TExampleBundle {
public:
    explicit TExampleBundle(const QString& example = QStringLiteral("Logistic"));
    QString Bundle() const { return FDir + FExample + QStringLiteral(".zmd"); }
    QString Folder() const { return FDir; }

private:
    QTemporaryDir FTemp;
    QString FDir;
    QString FExample;
};

// While it lives, every modal box that opens is closed at once and its text remembered.
class TModalWatcher : public QObject {
public:
    TModalWatcher();
    ~TModalWatcher() override;
    const QStringList& Texts() const { return FTexts; }

private:
    QTimer* FTimer;
    QStringList FTexts;
};

// Runs action once on the next modal dialog of type T, as soon as it is shown (the caller's exec()
// keeps the event loop running). The action plays the user: it types and clicks, usually OK.
template <class T>
void OnNextModal(std::function<void(T*)> action)
{
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start(5);
}

// While it lives, the dialogs' message boxes are not shown: their texts are kept and questions
// are answered with Answer.
class TBoxRecorder {
public:
    TBoxRecorder();
    ~TBoxRecorder();
    QStringList Texts;
    QMessageBox::StandardButton Answer = QMessageBox::Yes;

private:
    TMessageBoxHandler FPrevious;
};
