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

#include <QRegularExpression>

#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The example opened and saved again, as the compile window expects a saved model.
void OpenAndSave(TKernel& kernel, const TExampleBundle& example)
{
    QString error;
    kernel.LoadZMD(example.Bundle(), error);
    ASSERT_EQ(error, QString());
    kernel.SaveZMD(error);
    ASSERT_EQ(error, QString());
}

TEST(CompileWindow, CompilesTheSavedExampleAndReportsReady)
{
    TExampleBundle example;
    TModalWatcher boxes;
    TKernel kernel;
    OpenAndSave(kernel, example);
    if (::testing::Test::HasFatalFailure()) return;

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
        // The compile runs in a private folder: the group goes where the test can read it.
        WriteFile(root + "compiler/bin/slowcc",
                  "#!/bin/sh\ncut -d' ' -f5 /proc/$$/stat > \"$(dirname \"$0\")/../group\"\nsleep 30\necho x > out.so\n");
        WriteFile(root + "template/TemplateDefs.txt",
                  "[GENERATE]\nSYNTAX=C\nPROJECT=-o out.so\nCOMMAND=slowcc\nMODELFILE=Gen.cpp\nBATFILE=Build.sh\n"
                  "LOGFILE=Build.log\nDESTDLL=out.so\n");
        WriteFile(root + "template/Gen.cpp", "// %Checksum\n");
        WriteFile(root + "template/Build.sh", "# REM start compiler\n");
        Preferences().SetCompilerTypeAndDirs(1, root + "compiler/", root + "template/");
    }
    QString GroupFile() const { return FDir.path() + QStringLiteral("/compiler/group"); }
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
    OpenAndSave(kernel, example);
    if (::testing::Test::HasFatalFailure()) return;
    TSlowCompiler slow;
    const QString groupFile = slow.GroupFile();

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

// A copy of the shipped template whose script, after the model source is generated, breaks the
// line after the name comment of "growth"; only the model source is compiled, to keep it short.
class TBrokenGrowthTemplate {
public:
    TBrokenGrowthTemplate()
        : FType(Preferences().CompilerType()), FCompiler(Preferences().CompilerDir()), FTemplate(Preferences().TemplateDir())
    {
        const QString shipped = QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Template/");
        const QString folder = FDir.path() + QStringLiteral("/template/");
        QDir().mkpath(folder);
        for (const QString& name : QDir(shipped).entryList(QDir::Files)) QFile::copy(shipped + name, folder + name);
        QFile defsFile(folder + "TemplateDefs.txt");
        EXPECT_TRUE(defsFile.open(QIODevice::ReadOnly));
        QString defs = QString::fromUtf8(defsFile.readAll());
        defsFile.close();
        defs.replace(QRegularExpression("PROJECT=.*\n"), "PROJECT=-c Model.cpp -o Quenta.so\n");
        defs.replace(QRegularExpression("RUNTIME=.*\n"), "RUNTIME=\n");
        QFile::remove(folder + "TemplateDefs.txt");
        WriteFile(folder + "TemplateDefs.txt", defs.toUtf8());
        QFile::remove(folder + "Compile.sh");
        WriteFile(folder + "Compile.sh",
                  "sed -i '/^  \\/\\/ growth$/{n;s/$/ notDeclaredAnywhere(1.0);/}' Model.cpp\n# REM start compiler\n");
        Preferences().SetCompilerTypeAndDirs(1, QStringLiteral("/usr/"), folder);
    }
    ~TBrokenGrowthTemplate() { Preferences().SetCompilerTypeAndDirs(FType, FCompiler, FTemplate); }

private:
    QTemporaryDir FDir;
    int FType;
    QString FCompiler, FTemplate;
};

// g++ refusing the generated source: the window lists its error lines with the component named.
TEST(CompileWindow, ACompileErrorIsListedWithItsComponent)
{
    TExampleBundle example;
    TKernel kernel;
    OpenAndSave(kernel, example);
    if (::testing::Test::HasFatalFailure()) return;
    TBrokenGrowthTemplate broken;

    TModalWatcher boxes;
    TfrmCompile window(*kernel.Model());
    window.show();
    EXPECT_FALSE(window.CompilerErrorsView()->isVisible()) << "nothing to list before a compile";
    window.btnOkClick();
    EXPECT_TRUE(window.LastError().startsWith(QStringLiteral("Error during compilation\r\nModel.cpp:")))
        << window.LastError().toStdString();
    const QString listed = window.CompilerErrorsView()->toPlainText();
    EXPECT_TRUE(window.CompilerErrorsView()->isVisible());
    EXPECT_TRUE(listed.contains(QStringLiteral("error in component \"growth\": "))) << listed.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("notDeclaredAnywhere"))) << listed.toStdString();
    Screenshot(&window, QStringLiteral("compile-error"));
    EXPECT_FALSE(QFileInfo::exists(RootContainer().dllFilename()));
    kernel.CloseModel();
}

}  // namespace
