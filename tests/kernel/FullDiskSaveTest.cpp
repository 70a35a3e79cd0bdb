// Every save of the program into a file system that really runs full: each one fails with the
// operating system's text and leaves every previous file byte for byte, with no temporary file
// behind. Runs as root (it mounts a small tmpfs); otherwise skipped with the reason.
#include "kernel/Kernel.h"

#include "access/ModelAccess.h"
#include "experiment/Experiment.h"
#include "experiment/ExperimentContext.h"
#include "host/RawDataExport.h"
#include "interchange/ModelPorter.h"
#include "model/Model.h"
#include "model/ModelIndex.h"
#include "reporting/ModelListing.h"
#include "workspace/Preferences.h"
#include "workspace/RootContainer.h"
#include "util/Utilities.h"

#include "FullFileSystem.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QMap>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The shipped Logistic example, with a trailing separator so that file names can be appended.
QString ExampleDir()
{
    return QStringLiteral(ZELTO_BUILD_DIR "/share/zelto/Example Models/Logistic/");
}

// Maps each plain file name in the folder to its bytes and leaves out the one named filler, so
// that the before and after maps hold only the files the saves target.
QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (name != QLatin1String("filler")) files.insert(name, FileBytes(folder + name));
    return files;
}

}  // namespace

TEST(FullDisk, EverySaveFailsWithAnErrorAndKeepsEveryPreviousFile)
{
    TFullFileSystem fs;
    // Skips the test with its reason when no full file system can be set up.
    ZELTO_REQUIRE_FULL_FILE_SYSTEM(fs);
    const QString dir = fs.Folder();
    for (const QString& name : {QStringLiteral("Logistic.zmd"), QStringLiteral("Logistic.mdl")})
        ASSERT_TRUE(QFile::copy(ExampleDir() + name, dir + name)) << name.toStdString();
    SetWarningHandler([](const QString&) {});
    const QString previousDir = QDir::currentPath();

    TKernel kernel;
    QString error;
    kernel.LoadZMD(dir + QStringLiteral("Logistic.zmd"), error);
    ASSERT_EQ(error, QString());
    // This save runs while there is still space, so the context file it writes is part of the
    // snapshot.
    kernel.SaveZMD(error);  // writes the context file too
    ASSERT_EQ(error, QString());
    TModel& model = *kernel.Model();
    const QByteArray old = "previous content\r\n";
    // Each target holds known earlier content, so a save that overwrote even part of it would show
    // in the comparison.
    for (const char* name : {"settings.ini", "m.prv", "m.xml", "m.json", "e.exp", "listing.txt", "model.html", "Rawdata.csv"})
        PutFile(dir + QLatin1String(name), old);
    const QMap<QString, QByteArray> before = Snapshot(dir);
    ASSERT_GE(before.size(), 9);

    // From here on, every save writes into the full file system.
    fs.Fill();

    auto symbols = std::make_unique<TSymbolTable>();
    model.FillSymbolTable(*symbols);
    TPrivileges privileges;
    // The privileges take ownership of the symbol table filled from the model.
    privileges.Init(std::move(symbols));
    TExperiment experiment;
    experiment.Init(*kernel.ExpContext());
    experiment.Description = QStringLiteral("New description");

    // Each entry pairs a label for the failure output with a save that returns its error text.
    const std::vector<std::pair<const char*, std::function<QString()>>> saves = {
        {"model file", [&] { QString e; model.SaveModel(dir + QStringLiteral("Logistic.mdl"), e); return e; }},
        {"bundle through the kernel", [&] {
             // The description is changed and the model flagged as changed, so the kernel's save
             // has new content to write.
             model.MDesc = QStringLiteral("Changed");
             model.setChanged(true);
             QString e;
             kernel.SaveZMD(e);
             return e;
         }},
        {"bundle file", [&] { return RootContainer().SaveZMD(); }},
        {"experiment context", [&] { QString e; kernel.SaveExpContext(e); return e; }},
        {"settings file", [&] { return Preferences().SaveIni(dir + QStringLiteral("settings.ini")); }},
        {"privileges", [&] { return privileges.Save(dir + QStringLiteral("m.prv")); }},
        {"XML export", [&] { return ExportModel(model, dir + QStringLiteral("m.xml"), true, true); }},
        {"JSON export", [&] { return ExportModel(model, dir + QStringLiteral("m.json"), false, true); }},
        {"experiment file", [&] { QString e; experiment.SaveExperiment(dir + QStringLiteral("e.exp"), e); return e; }},
        {"experiment listing", [&] { return experiment.PrintListing(dir + QStringLiteral("listing.txt"), 8); }},
        {"model listing", [&] { return PrintListing(model, nullptr, dir + QStringLiteral("model.html"), 8); }},
        {"raw data export", [&] {
             // Each value is its row number, written over 100000 rows under a single time heading.
             const TRawDataValue value = [](int row, int) { return double(row); };
             return ExportRawData(dir + QStringLiteral("Rawdata.csv"), TRawDataHeadings{{"time"}, {}, {}}, 100000,
                                  value, TRawDataOptions{});
         }},
    };
    for (const auto& [what, save] : saves) {
        const QString message = save();
        // Every save must report the operating system's own text; the label shows which one did
        // not.
        EXPECT_TRUE(message.contains(QStringLiteral("No space left on device"))) << what << ": " << message.toStdString();
    }
    EXPECT_TRUE(kernel.ModelAsIfNew());
    const QMap<QString, QByteArray> after = Snapshot(dir);
    // Same names and the same bytes afterwards: no file was added, removed or partly overwritten.
    EXPECT_EQ(after.keys(), before.keys());
    for (const QString& name : before.keys())
        EXPECT_TRUE(after.value(name) == before.value(name)) << name.toStdString() << " changed";

    kernel.CloseModel();
    SetWarningHandler({});
    QDir::setCurrent(previousDir);
}

// A settings file older than version 1.0 stops the start and is left exactly as it was.
TEST(Settings, OldSettingsFileStopsTheStartAndStaysUnchanged)
{
    // The settings file path comes from the root container, and its folder is created so the old
    // file can be placed there.
    const QString ini = RootContainer().IniFilename();
    QDir().mkpath(ExtractFilePath(ini));
    const QByteArray old = "[ZeltoODE]\nVersion=0.9\n[ScreenRestore]\nSizeX=1234\n";
    PutFile(ini, old);
    // Constructing the kernel must throw EWorkspaceError; reaching ADD_FAILURE means the start
    // went ahead.
    try {
        TKernel kernel;
        ADD_FAILURE() << "the kernel started";
    } catch (const EWorkspaceError& error) {
        EXPECT_EQ(error.Message(), QStringLiteral("Internal error: wrong settings file version"));
    }
    EXPECT_EQ(FileBytes(ini), old);
    // Removed so that later tests start without this settings file.
    QFile::remove(ini);
}
