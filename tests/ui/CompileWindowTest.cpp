// The compile window: one real compile of the example model through the window (the only test of
// this program that runs the compiler).
#include "ui/Compile.h"

#include "model/Model.h"
#include "kernel/Kernel.h"
#include "workspace/RootContainer.h"

#include "UiTestSupport.h"
#include "util/Utilities.h"
#include "workspace/Preferences.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(CompileWindow, CompilesTheSavedExampleAndReportsReady)
{
    TExampleBundle example;
    TModalWatcher boxes;
    TKernel kernel;
    QString error;
    kernel.LoadZMD(example.Bundle(), error);
    ASSERT_EQ(error, QString());
    kernel.SaveZMD(error);
    ASSERT_EQ(error, QString());

    TfrmCompile window(*kernel.Model());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Compile model"));
    EXPECT_EQ(window.StatusText(), QStringLiteral("not started"));
    window.btnOkClick();
    EXPECT_EQ(window.LastError(), QString());
    EXPECT_EQ(boxes.Texts(), QStringList());
    EXPECT_EQ(window.StatusText(), QStringLiteral("ready"));
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(RootContainer().dllFilename())) << RootContainer().dllFilename().toStdString();
    kernel.CloseModel();
}

void WriteFile(const QString& fileName, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// A template whose compiler writes its process group and then works for half a minute; the
// preferences point at it while the object lives.
class TSlowCompiler {
public:
    TSlowCompiler()
        : FType(Preferences().CompilerType()), FCompiler(Preferences().CompilerDir()), FTemplate(Preferences().TemplateDir())
    {
        const QString root = FDir.path() + QStringLiteral("/");
        WriteFile(root + "compiler/bin/slowcc", "#!/bin/sh\ncut -d' ' -f5 /proc/$$/stat > group\nsleep 30\necho x > out.so\n");
        WriteFile(root + "template/TemplateDefs.txt",
                  "[GENERATE]\nSYNTAX=C\nPROJECT=-o out.so\nCOMMAND=slowcc\nMODELFILE=Gen.cpp\nBATFILE=Build.sh\n"
                  "LOGFILE=Build.log\nDESTDLL=out.so\n[CLEANUP]\n1=Gen.cpp\n2=Build.sh\n3=Build.log\n");
        WriteFile(root + "template/Gen.cpp", "// %Checksum\n");
        WriteFile(root + "template/Build.sh", "# REM start compiler\n");
        Preferences().SetCompilerTypeAndDirs(1, root + "compiler/", root + "template/");
    }
    ~TSlowCompiler() { Preferences().SetCompilerTypeAndDirs(FType, FCompiler, FTemplate); }

private:
    QTemporaryDir FDir;
    int FType;
    QString FCompiler, FTemplate;
};

// Cancel, closing the window and quitting the program each stop the compiler with everything it
// started, without an error box, and the window closes.
TEST(CompileWindow, CancelCloseOrQuitDuringACompileStopsTheCompiler)
{
    TExampleBundle example;
    TKernel kernel;
    QString error;
    kernel.LoadZMD(example.Bundle(), error);
    ASSERT_EQ(error, QString());
    kernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
    TSlowCompiler slow;
    const QString groupFile = AddBackslash(RootContainer().UserDir()) + QStringLiteral("group");

    const std::function<void(TfrmCompile&)> actions[] = {
        [](TfrmCompile& window) {
            for (QPushButton* button : window.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("Cancel"))
                    button->click();
        },
        [](TfrmCompile& window) { window.close(); },
        [](TfrmCompile&) { QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit)); },
    };
    int round = 0;
    for (const auto& action : actions) {
        SCOPED_TRACE(round++);
        QFile::remove(groupFile);
        TModalWatcher boxes;
        TfrmCompile window(*kernel.Model());
        window.show();
        // Once the compiler runs (it has written its group), the user acts.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &window, [&] {
            if (QFile::exists(groupFile)) {
                poll.stop();
                action(window);
            }
        });
        poll.start(50);
        window.btnOkClick();
        EXPECT_EQ(window.LastError(), QStringLiteral("Compilation cancelled"));
        EXPECT_EQ(boxes.Texts(), QStringList());
        EXPECT_EQ(window.result(), QDialog::Rejected);
        EXPECT_FALSE(window.isVisible());
        QFile written(groupFile);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        const qint64 group = written.readAll().trimmed().toLongLong();
        ASSERT_GT(group, 0);
        EXPECT_FALSE(ProcessGroupRunning(group));
    }
    kernel.CloseModel();
}

}  // namespace
