// Help buttons and the F1 key.
#include "ui/HelpButton.h"

#include "ui/MessageBoxes.h"
#include "workspace/HelpProvider.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QPushButton>

void ShowHelpPage(QWidget* parent, const QString& page)
{
    const QString error = HelpProvider().ShowHelp(page);
    if (!error.isEmpty()) ShowErrorBox(parent, error);
}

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
    QPushButton* button = buttons->addButton(QStringLiteral("&Help"), QDialogButtonBox::HelpRole);
    button->setObjectName(QStringLiteral("btnHelp"));
    QObject::connect(button, &QPushButton::clicked, window, [window, page] { ShowHelpPage(window, page); });
    BindHelpKey(window, page);
}

namespace {
const char* const kHelpPageProperty = "zeltoHelpPage";
}

void SetHelpPage(QWidget* window, const QString& page)
{
    window->setProperty(kHelpPageProperty, page);
}

QString HelpPageOf(const QWidget* window)
{
    return window ? window->property(kHelpPageProperty).toString() : QString();
}
