// The compile window: one real compile of the example model through the window (the only test of
// this program that runs the compiler).
#include "ui/Compile.h"

#include "model/Model.h"
#include "kernel/Kernel.h"
#include "workspace/RootContainer.h"

#include "UiTestSupport.h"

#include <QFileInfo>
#include <QLabel>

#include <gtest/gtest.h>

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

}  // namespace
