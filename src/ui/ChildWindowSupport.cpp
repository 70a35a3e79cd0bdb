// Message boxes and help pages of the experiment's child windows.
#include "ui/ChildWindowSupport.h"


#include <QAction>
#include <QMessageBox>
#include <QWidget>

void ErrorBox(QWidget* parent, const QString& message)
{
    QMessageBox::critical(parent, QStringLiteral("Error"), message);
}

void WarningBox(QWidget* parent, const QString& message)
{
    QMessageBox::warning(parent, QStringLiteral("Warning"), message);
}

bool YesNoBox(QWidget* parent, const QString& question)
{
    // Only Yes gives true; No or any other way of closing the box gives false.
    return QMessageBox::question(parent, QStringLiteral("Confirm"), question, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

void SetHelpPage(QWidget* window, const QString& page)
{
    // The page is kept as a dynamic property of the window, where HelpPageOf reads it back.
    window->setProperty("zeltoHelpPage", page);
}

QString HelpPageOf(const QWidget* window)
{
    // A null window, or one without a page set, gives an empty string.
    return window ? window->property("zeltoHelpPage").toString() : QString();
}

void AddHelpShortcut(QWidget* window, const QString& page)
{
    auto* help = new QAction(QStringLiteral("&Help"), window);
    help->setShortcut(QKeySequence::HelpContents);
    // F1 acts only while focus is in this window or its children, so each child window opens its
    // own page.
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The page is captured by value, so the shortcut keeps it after the caller's string is gone.
    QObject::connect(help, &QAction::triggered, window, [window, page] { ShowHelpPage(window, page); });
    window->addAction(help);
}
