// Scripted answers to modal dialogs.
#include "ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

TModalScript::TModalScript() : FTimer(new QTimer(this))
{
    connect(FTimer, &QTimer::timeout, this, &TModalScript::Poll);
    // The timer keeps firing inside the event loop of an open modal dialog, so every 15 ms it
    // checks for a dialog that needs an answer.
    FTimer->start(15);
}

TModalScript::~TModalScript() = default;

void TModalScript::Poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // FHandled is a QPointer, so it becomes null once the handled dialog is destroyed; while a
    // dialog is still closing it stays active, and this check keeps it from being answered twice.
    if (!modal || modal == FHandled) return;
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        FHandled = box;
        FTexts << box->text();
        QMessageBox::StandardButton answer = QMessageBox::NoButton;
        // Every prefix is tried and the last match wins; in the ascending map a longer matching
        // prefix sorts after its shorter one, so "Delete" beats "Del".
        for (const auto& [prefix, button] : FAnswers)
            if (box->text().startsWith(prefix)) answer = button;
        if (answer == QMessageBox::NoButton)
            for (QMessageBox::StandardButton fallback : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Ok})
                if (box->button(fallback)) {
                    answer = fallback;
                    break;
                }
        if (QAbstractButton* button = box->button(answer)) button->click();
        else box->done(answer);
        return;
    }
    // A dialog that is not a message box and has no step waiting is left open.
    if (FSteps.empty()) return;
    FHandled = modal;
    auto step = std::move(FSteps.front());
    FSteps.pop_front();
    // Later, outside this timer event: a step may open a box of its own, which this timer answers.
    QTimer::singleShot(0, modal, [step = std::move(step), modal] { step(modal); });
}

bool WaitFor(const std::function<bool()>& done, int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds) QTest::qWait(5);
    return done();
}
