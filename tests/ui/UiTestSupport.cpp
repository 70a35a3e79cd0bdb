// The application object for all widget tests and the shared test helpers.
#include "UiTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// The one QApplication for the whole test binary is made before the first test and deleted after
// the last, through gtest's global environment hooks.
class TApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        // QApplication needs argc and argv to stay valid for its whole lifetime, so they are
        // statics rather than locals that would die when SetUp returns.
        static int argc = 1;
        static char name[] = "test_ui";
        static char* argv[] = {name, nullptr};
        FApplication = new QApplication(argc, argv);
    }
    void TearDown() override
    {
        delete FApplication;
        FApplication = nullptr;
    }

private:
    QApplication* FApplication = nullptr;
};

// Registering at namespace scope makes the call during static initialisation, before any test
// runs; gtest owns the environment, and the variable exists only to make the call happen.
[[maybe_unused]] ::testing::Environment* const kApplication =
    ::testing::AddGlobalTestEnvironment(new TApplicationEnvironment);

}  // namespace

void Screenshot(QWidget* window, const QString& name)
{
    const QByteArray folder = qgetenv("ZELTO_SCREENSHOT_DIR");
    // With the variable unset, nothing is grabbed and no events are processed, so plain test runs
    // are unaffected.
    if (folder.isEmpty()) return;
    // ZELTO_SCREENSHOT_SIZE (say 1600x1000) shows main windows at a user's screen size.
    const QList<QByteArray> size = qgetenv("ZELTO_SCREENSHOT_SIZE").split('x');
    // "1600x1000" splits into two parts and gives resize(1600, 1000); a value without exactly one
    // 'x' is ignored, and dialogs keep their own size.
    if (size.size() == 2 && window->isWindow() && !qobject_cast<QDialog*>(window)) window->resize(size[0].toInt(), size[1].toInt());
    // Lets pending layout and paint events run so the grab shows the finished window.
    QApplication::processEvents();
    window->grab().save(QString::fromLocal8Bit(folder) + u'/' + name + QStringLiteral(".png"));
}

TExampleBundle::TExampleBundle(const QString& example) : FExample(example)
{
    EXPECT_TRUE(FTemp.isValid());
    // The canonical temporary path with a trailing slash, so Bundle() and Folder() can be joined
    // directly with a file name.
    FDir = QDir(FTemp.path()).canonicalPath() + u'/';
    const QString folder = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/") + example + u'/';
    for (const QString& name : {example + QStringLiteral(".zmd"), example + QStringLiteral(".mdl")})
        EXPECT_TRUE(QFile::copy(folder + name, FDir + name)) << name.toStdString();
}

TModalWatcher::TModalWatcher() : FTimer(new QTimer(this))
{
    // Polls every 20 ms; only a QMessageBox is recorded and closed with Cancel, and any other
    // modal widget is left open.
    connect(FTimer, &QTimer::timeout, this, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                FTexts << box->text();
                box->done(QMessageBox::Cancel);
            }
        }
    });
    FTimer->start(20);
}

TModalWatcher::~TModalWatcher() = default;

TBoxRecorder::TBoxRecorder()
{
    // The previous handler is kept and restored by the destructor, so recorders must end in the
    // reverse order of their creation.
    FPrevious = SetMessageBoxHandler(
        [this](QWidget*, QMessageBox::Icon, const QString& text, QMessageBox::StandardButtons buttons) {
            Texts << text;
            // Answer is given only when the box offers it; otherwise the box is answered with Ok.
            return buttons.testFlag(Answer) ? Answer : QMessageBox::Ok;
        });
}

TBoxRecorder::~TBoxRecorder()
{
    SetMessageBoxHandler(FPrevious);
}
