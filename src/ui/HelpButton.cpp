// Help buttons and the F1 key.
#include "ui/HelpButton.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>

// The action belongs to the window, and WidgetWithChildrenShortcut makes F1 work whenever focus is
// in the window or in any of its children.
void BindHelpKey(QWidget* window, const QString& page)
{
    auto* help = new QAction(QStringLiteral("&Help..."), window);
    help->setShortcut(QKeySequence(Qt::Key_F1));
    help->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(help, &QAction::triggered, window, [window, page] { ShowHelpPage(window, page); });
    window->addAction(help);
}

void AddHelpButton(QDialogButtonBox* buttons, QWidget* window, const QString& page)
{
    // With HelpRole the button neither accepts nor rejects the dialog; the click handler below
    // opens the page.
    QPushButton* button = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    button->setObjectName(QStringLiteral("btnHelp"));
    QObject::connect(button, &QPushButton::clicked, window, [window, page] { ShowHelpPage(window, page); });
    BindHelpKey(window, page);
}

