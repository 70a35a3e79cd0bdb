// The one place where the dialogs' message boxes are shown.
#include "ui/MessageBoxes.h"

#include "workspace/Preferences.h"

namespace {

// Builds a modal box titled with a fixed prefix and TPreferences::Version(). When Yes is among the
// buttons it becomes the default, so Enter answers Yes. exec returns the clicked standard button
// as an int, which is cast back to the enum.
QMessageBox::StandardButton RealBox(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                                    QMessageBox::StandardButtons buttons)
{
    QMessageBox box(icon, QStringLiteral("Zelto ") + TPreferences::Version(), text, buttons, parent);
    if (buttons.testFlag(QMessageBox::Yes)) box.setDefaultButton(QMessageBox::Yes);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

TMessageBoxHandler& Handler()
{
    // Function-local static: it is created on first use with RealBox and shared by
    // SetMessageBoxHandler and all four box functions.
    static TMessageBoxHandler handler = RealBox;
    return handler;
}

}  // namespace

TMessageBoxHandler SetMessageBoxHandler(TMessageBoxHandler handler)
{
    TMessageBoxHandler previous = Handler();
    // Calling an empty std::function throws bad_function_call, so an empty handler is replaced by
    // RealBox instead of being stored.
    Handler() = handler ? std::move(handler) : TMessageBoxHandler(RealBox);
    return previous;
}

void ShowErrorBox(QWidget* parent, const QString& text)
{
    // The result is ignored because Ok is the only button offered.
    Handler()(parent, QMessageBox::Critical, text, QMessageBox::Ok);
}

void ShowWarningBox(QWidget* parent, const QString& text)
{
    Handler()(parent, QMessageBox::Warning, text, QMessageBox::Ok);
}

void ShowInformationBox(QWidget* parent, const QString& text)
{
    Handler()(parent, QMessageBox::Information, text, QMessageBox::Ok);
}

QMessageBox::StandardButton AskQuestion(QWidget* parent, const QString& text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::Icon icon)
{
    return Handler()(parent, icon, text, buttons);
}
