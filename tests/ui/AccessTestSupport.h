// Helpers of the access tests: acting in a modal dialog once it shows, and a protected copy of
// the example model (a password, and rights that hide the state variable N).
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

class TKernel;

// Runs act on the first modal dialog of type T that becomes active (polled while the caller's
// event loop runs, for example inside exec()). Gives up after ten seconds.
template <class T>
void WhenModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    auto* ticks = new int(0);
    QObject::connect(timer, &QTimer::timeout, [timer, ticks, act] {
        T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog && ++*ticks < 500) return;
        timer->stop();
        timer->deleteLater();
        delete ticks;
        if (dialog) act(dialog);
    });
    timer->start(20);
}

// Gives the open model the password "teacher" and saves it with rights that hide N from users
// without the password (N's rights all off; the other groups keep every right).
void ProtectOpenModel(TKernel& kernel);
