// Shared pieces of the widget tests: the application object, a copy of the shipped example bundle
// in a temporary folder, and a watcher that answers modal boxes so that no test waits for a user.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

class QTimer;

// The example model "Logistic" copied into a fresh temporary folder.
class TExampleBundle {
public:
    TExampleBundle();
    QString Bundle() const { return FDir + QStringLiteral("Logistic.zmd"); }
    QString Folder() const { return FDir; }

private:
    QTemporaryDir FTemp;
    QString FDir;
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
