// Answers the modal dialogs of a widget test as a user would: each dialog that opens is handed to
// the next scripted step; message boxes without a step are answered by their text (a prefix
// mapped to a button) or with No/Cancel, and every message box text is kept.
#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <deque>
#include <functional>
#include <map>

class QTimer;

class TModalScript : public QObject {
public:
    TModalScript();
    ~TModalScript() override;

    // The next modal dialog that is not a message box goes to this step.
    void Then(std::function<void(QWidget*)> step) { FSteps.push_back(std::move(step)); }
    // Message boxes whose text starts with prefix are answered with this button.
    void Answer(const QString& prefix, QMessageBox::StandardButton button) { FAnswers[prefix] = button; }
    const QStringList& Texts() const { return FTexts; }
    void ClearTexts() { FTexts.clear(); }
    bool StepsDone() const { return FSteps.empty(); }

private:
    void Poll();

    QTimer* FTimer;
    QPointer<QWidget> FHandled;
    std::deque<std::function<void(QWidget*)>> FSteps;
    std::map<QString, QMessageBox::StandardButton> FAnswers;
    QStringList FTexts;
};

// Waits, running the event loop, until done() holds or the time is up; returns done().
bool WaitFor(const std::function<bool()>& done, int milliseconds = 60000);
