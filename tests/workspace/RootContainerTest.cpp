// The root container: folders, bundle files and histories.
#include "workspace/RootContainer.h"

#include "workspace/HelpProvider.h"
#include "util/IniFile.h"
#include "util/Utilities.h"

#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

#include <sys/stat.h>

namespace {

// Fixture that gives every test a container rooted in a fresh temporary folder. It collects
// warnings in FWarnings and restores the process's current folder afterwards, because Open and
// LoadModelHistory change it.
class RootContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FTemp.isValid());
        // The canonical path resolves symbolic links in the temporary path, so it matches the
        // paths the container returns; the trailing '/' lets relative names be appended directly.
        FDir = QDir(FTemp.path()).canonicalPath() + u'/';
        // QDir::setCurrent changes the folder for the whole process, so the old one is saved and
        // restored in TearDown to keep it from leaking into later tests.
        FPreviousDir = QDir::currentPath();
        // The documents folder must exist, because it is the user folder of a new container.
        QDir().mkpath(FDir + QStringLiteral("docs"));
        // The handler captures this; TearDown removes it before the fixture is destroyed.
        SetWarningHandler([this](const QString& message) { FWarnings << message; });
        // The container is built here rather than in a member initializer, because its locations
        // depend on FDir.
        FContainer = std::make_unique<TRootContainerImpl>(Locations());
    }
    void TearDown() override
    {
        SetWarningHandler({});
        QDir::setCurrent(FPreviousDir);
    }

    // The executable path, the documents folder and the configuration folder. The executable does
    // not exist, and the folders derived from it lie in its sibling share folder.
    TRootContainerImpl::TLocations Locations() const
    {
        return {FDir + QStringLiteral("inst/bin/zelto"), FDir + QStringLiteral("docs"), FDir + QStringLiteral("config")};
    }

    // Makes any missing parent folders and writes the bytes, replacing old content. It returns the
    // absolute name, and it uses EXPECT because ASSERT needs a void function.
    QString Touch(const QString& relative, const QByteArray& bytes = "x")
    {
        const QString name = FDir + relative;
        QDir().mkpath(QFileInfo(name).path());
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return name;
    }

    // Returns the file even when loading failed; the EXPECT reports the failure with the file
    // name.
    TIniFile ReadIni(const QString& name)
    {
        TIniFile ini(name);
        EXPECT_EQ(ini.Load(), TIniFile::TLoadResult::Ok) << name.toStdString();
        return ini;
    }

    // Opens a bundle as the kernel does: name it, make its folder current, read it.
    QString Open(const QString& zmd)
    {
        FContainer->SetZMDName(zmd);
        // After SetZMDName, UserDir is the bundle's folder, and it becomes current before LoadZMD
        // reads.
        QDir::setCurrent(FContainer->UserDir());
        return FContainer->LoadZMD();
    }

    QTemporaryDir FTemp;
    QString FDir;
    QString FPreviousDir;
    QStringList FWarnings;
    // Held by pointer so it can be built in SetUp once FDir is known.
    std::unique_ptr<TRootContainerImpl> FContainer;
};

}  // namespace

TEST_F(RootContainer, FoldersFollowTheExecutableAndTheUsersFolders)
{
    // The program folder is the executable's parent folder plus "share/zelto/":
    // FDir/inst/bin/zelto gives FDir/inst/share/zelto/.
    EXPECT_EQ(FContainer->ProgDir(), FDir + QStringLiteral("inst/share/zelto/"));
    EXPECT_EQ(FContainer->HelpDir(), FDir + QStringLiteral("inst/share/zelto/Manual/"));
    EXPECT_EQ(FContainer->TemplateDir(), FDir + QStringLiteral("inst/share/zelto/Template/"));
    EXPECT_EQ(FContainer->ExamplesDir(), FDir + QStringLiteral("inst/share/zelto/Example Models/"));
    EXPECT_EQ(FContainer->UserDir(), FDir + QStringLiteral("docs/"));
    EXPECT_EQ(FContainer->ExpDir(), FContainer->UserDir());
    // The settings file lies in a "Zelto1.3" subfolder of the configuration folder.
    EXPECT_EQ(FContainer->IniFilename(), FDir + QStringLiteral("config/Zelto1.3/Zelto.ini"));
    EXPECT_TRUE(FContainer->zmdFilename().isEmpty());
    EXPECT_TRUE(FContainer->mdlFilename().isEmpty());
    EXPECT_EQ(FContainer->ModelHistoryCount(), 0);

    // A documents folder given as a network path beginning with "//" makes the constructor throw
    // EWorkspaceError.
    auto network = Locations();
    network.DocumentsDir = QStringLiteral("//server/homes/me/My Documents");
    EXPECT_THROW(TRootContainerImpl{network}, EWorkspaceError);
}

// The default constructor takes its locations from the platform; /proc/self/exe is the running
// test binary on Linux.
TEST_F(RootContainer, PlatformLocationsStayInTheTestHome)
{
    TRootContainerImpl platform;
    const QString exeFolder = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    EXPECT_EQ(platform.ProgDir(), QDir::cleanPath(exeFolder + QStringLiteral("/../share/zelto")) + u'/');
    // The user folder and the settings file both lie under TestHome().
    EXPECT_TRUE(platform.UserDir().startsWith(TestHome())) << platform.UserDir().toStdString();
    EXPECT_TRUE(platform.IniFilename().startsWith(TestHome())) << platform.IniFilename().toStdString();
    EXPECT_TRUE(platform.IniFilename().endsWith(QStringLiteral("/Zelto1.3/Zelto.ini")));
}

TEST_F(RootContainer, ABundleWithOnlyItsVersionHasEveryFileNextToIt)
{
    const QString zmd = Touch(QStringLiteral("models/crop.zmd"), "[ZeltoODE]\nVersion=1.3.4\n");
    EXPECT_EQ(Open(zmd), QString());
    // Each default file name is the bundle's path without ".zmd" plus its own extension.
    const QString base = FDir + QStringLiteral("models/crop");
    EXPECT_EQ(FContainer->zmdFilename(), zmd);
    EXPECT_EQ(FContainer->UserDir(), FDir + QStringLiteral("models/"));
    EXPECT_EQ(FContainer->ExpDir(), FContainer->UserDir());
    EXPECT_EQ(FContainer->mdlFilename(), base + QStringLiteral(".mdl"));
    EXPECT_EQ(FContainer->meta_expFilename(), base + QStringLiteral(".meta_exp"));
    EXPECT_EQ(FContainer->custom_expFilename(), base + QStringLiteral(".custom_exp"));
    // The shared library takes the ".so" extension.
    EXPECT_EQ(FContainer->dllFilename(), base + QStringLiteral(".so"));
    EXPECT_EQ(FContainer->cstFilename(), base + QStringLiteral(".cst"));
    EXPECT_EQ(FContainer->prvFilename(), base + QStringLiteral(".prv"));
    EXPECT_EQ(FContainer->ModelHelpFilename(), base + QStringLiteral(".html"));
    // Version 1.3.4 is current, so there is no warning.
    EXPECT_TRUE(FWarnings.isEmpty());
}

TEST_F(RootContainer, BundleRoundTrip)
{
    // Both experiment files exist; a later test shows that entries without a file are dropped on
    // reading.
    Touch(QStringLiteral("models/run1.exp"));
    Touch(QStringLiteral("data/run2.exp"));
    const QString zmd = FDir + QStringLiteral("models/crop.zmd");
    FContainer->SetZMDName(zmd);
    QDir::setCurrent(FContainer->UserDir());
    // The newest entry comes first. Entries are stored relative to the user folder, so
    // data/run2.exp becomes "../data/run2.exp" from models/.
    FContainer->AddToExpHistory(FDir + QStringLiteral("data/run2.exp"));
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/run1.exp"));
    EXPECT_EQ(FContainer->ExpHistoryList(), (QStringList{QStringLiteral("run1.exp"), QStringLiteral("../data/run2.exp")}));
    ASSERT_EQ(FContainer->SaveZMD(), QString());

    // Only the version and the history: every file is at its default.
    TIniFile ini = ReadIni(zmd);
    // No ModelFiles section is written, because every name is at its default.
    EXPECT_EQ(ini.Sections(), (QStringList{QStringLiteral("ZeltoODE"), QStringLiteral("ExperimentHistory")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ZeltoODE"), QStringLiteral("Version")), QStringLiteral("1.3.4"));
    // Experiment1 is the newest entry.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment1")), QStringLiteral("run1.exp"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment2")),
              QStringLiteral("../data/run2.exp"));

    // A second container reads the bundle back. Its default names are worked out again from the
    // bundle name, so they match the writer's.
    TRootContainerImpl reader(Locations());
    reader.SetZMDName(zmd);
    EXPECT_EQ(reader.LoadZMD(), QString());
    EXPECT_EQ(reader.mdlFilename(), FContainer->mdlFilename());
    EXPECT_EQ(reader.dllFilename(), FContainer->dllFilename());
    EXPECT_EQ(reader.ExpHistoryList(), FContainer->ExpHistoryList());
}

TEST_F(RootContainer, AHandWrittenBundleWithOddSpacingAndCaseReads)
{
    Touch(QStringLiteral("models/exp/a.exp"));
    // CRLF line ends, a comment, a section header with leading spaces and inner blanks, keys in
    // mixed case and values padded with spaces.
    const QString zmd = Touch(QStringLiteral("models/crop.zmd"),
                              "; written by hand\r\n"
                              "  [zeltoode]\r\n"
                              "version = 1.3.4   \r\n"
                              "\r\n"
                              "[ MODELFILES ]\r\n"
                              "   DLL   =   lib/m.so   \r\n"
                              "Mdl=other name.mdl\r\n"
                              "prv=\r\n"
                              "[experimenthistory]\r\n"
                              "EXPERIMENT1 =  exp/a.exp\r\n");
    EXPECT_EQ(Open(zmd), QString());
    // Relative names are resolved against the bundle's folder, models/.
    EXPECT_EQ(FContainer->dllFilename(), FDir + QStringLiteral("models/lib/m.so"));
    // A space inside a file name is kept.
    EXPECT_EQ(FContainer->mdlFilename(), FDir + QStringLiteral("models/other name.mdl"));
    EXPECT_EQ(FContainer->prvFilename(), FDir + QStringLiteral("models/crop.prv"));  // empty keeps the default
    EXPECT_EQ(FContainer->ExpHistoryList(), QStringList{QStringLiteral("exp/a.exp")});
    EXPECT_TRUE(FWarnings.isEmpty());

    // Saving writes the names that differ from their defaults back relative to the bundle.
    ASSERT_EQ(FContainer->SaveZMD(), QString());
    TIniFile ini = ReadIni(zmd);
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("dll")), QStringLiteral("lib/m.so"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("mdl")), QStringLiteral("other name.mdl"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("prv")), QString());
    // A name that was never given and is still at its default gets no key.
    EXPECT_FALSE(ini.KeyExists(QStringLiteral("ModelFiles"), QStringLiteral("meta_exp")));
}

TEST_F(RootContainer, SavingOverAnExistingBundleKeepsKeysItDoesNotWrite)
{
    // The bundle names a cst file outside its folder and holds an unknown key.
    const QString zmd = Touch(QStringLiteral("models/crop.zmd"), "[ModelFiles]\ncst=/elsewhere/c.cst\nnote=kept\n");
    FContainer->SetZMDName(zmd);  // a new model saved under this name: every file at its default
    ASSERT_EQ(FContainer->SaveZMD(), QString());
    TIniFile ini = ReadIni(zmd);
    // SaveZMD did not read the bundle first. The cst name it holds is at its default and is not
    // written, so the old key survives, and so does the unknown one.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("cst")), QStringLiteral("/elsewhere/c.cst"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("note")), QStringLiteral("kept"));
}

TEST_F(RootContainer, AnOlderBundleLoadsItsModelFromTheOldSectionWhichTheNextSaveRemoves)
{
    // An older layout: a "ZELTO" section with the model under a MODEL key.
    const QString zmd = Touch(QStringLiteral("models/old.zmd"), "[ZELTO]\nVersion=0.98\nMODEL=legacy.mdl\n");
    EXPECT_EQ(Open(zmd), QString());
    EXPECT_EQ(FContainer->mdlFilename(), FDir + QStringLiteral("models/legacy.mdl"));
    // One warning names the version the bundle reports.
    EXPECT_EQ(FWarnings, QStringList{QStringLiteral("This model was created with version 0.98 of Zelto.")});

    ASSERT_EQ(FContainer->SaveZMD(), QString());
    TIniFile ini = ReadIni(zmd);
    // Saving drops the old section and moves the model name to the mdl key, because legacy.mdl
    // differs from the default old.mdl.
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("ZELTO")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("mdl")), QStringLiteral("legacy.mdl"));

    // Without any version the bundle counts as 0.99: a warning, and it loads.
    FWarnings.clear();
    // An empty bundle has no version at all.
    const QString bare = Touch(QStringLiteral("models/bare.zmd"), "");
    EXPECT_EQ(Open(bare), QString());
    EXPECT_EQ(FWarnings, QStringList{QStringLiteral("This model was created with version 0.99 of Zelto.")});
}

TEST_F(RootContainer, RenamingTheBundleForgetsTheExperimentHistory)
{
    const QString zmd = FDir + QStringLiteral("models/crop.zmd");
    FContainer->SetZMDName(zmd);
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/a.exp"));
    // Naming the same bundle again keeps the history.
    FContainer->SetZMDName(zmd);
    EXPECT_EQ(FContainer->ExpHistoryCount(), 1);
    // A different name clears the history and works out the default file names again from the new
    // name.
    FContainer->SetZMDName(FDir + QStringLiteral("models/other.zmd"));
    EXPECT_EQ(FContainer->ExpHistoryCount(), 0);
    EXPECT_EQ(FContainer->mdlFilename(), FDir + QStringLiteral("models/other.mdl"));

    // Closing the model empties the names but leaves the folders.
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/b.exp"));
    // The experiment folder follows the folder of the named experiment.
    FContainer->SetExpName(FDir + QStringLiteral("runs/r.exp"));
    EXPECT_EQ(FContainer->ExpDir(), FDir + QStringLiteral("runs/"));
    // Empty names clear the file names and the history.
    FContainer->SetZMDName(QString());
    FContainer->SetExpName(QString());
    EXPECT_TRUE(FContainer->zmdFilename().isEmpty());
    EXPECT_TRUE(FContainer->mdlFilename().isEmpty());
    EXPECT_TRUE(FContainer->expFilename().isEmpty());
    EXPECT_EQ(FContainer->ExpHistoryCount(), 0);
    // The folders keep their last values.
    EXPECT_EQ(FContainer->UserDir(), FDir + QStringLiteral("models/"));
    EXPECT_EQ(FContainer->ExpDir(), FDir + QStringLiteral("runs/"));
}

TEST_F(RootContainer, RelativePathCountsFromTheUserFolder)
{
    // The user folder becomes Models/Crop/.
    FContainer->SetZMDName(FDir + QStringLiteral("Models/Crop/crop.zmd"));
    EXPECT_EQ(FContainer->RelativePath(FDir + QStringLiteral("Models/Crop/run1.exp")), QStringLiteral("run1.exp"));
    EXPECT_EQ(FContainer->RelativePath(FDir + QStringLiteral("Models/Data/wheat.exp")), QStringLiteral("../Data/wheat.exp"));
    // "crop" and "Crop" differ only in case and count as different folders here, unlike in the
    // histories.
    EXPECT_EQ(FContainer->RelativePath(FDir + QStringLiteral("Models/crop/x.exp")), QStringLiteral("../crop/x.exp"));
}

TEST_F(RootContainer, HistoriesMoveAnEntryToTheFrontWithoutRegardToCase)
{
    FContainer->AddToModelHistory(QStringLiteral("/m/A.zmd"));
    FContainer->AddToModelHistory(QStringLiteral("/m/b.zmd"));
    // Same as the first entry apart from case: it moves to the front, and its new spelling
    // replaces the old one.
    FContainer->AddToModelHistory(QStringLiteral("/M/a.ZMD"));
    // An empty name is ignored.
    FContainer->AddToModelHistory(QString());
    ASSERT_EQ(FContainer->ModelHistoryCount(), 2);
    EXPECT_EQ(FContainer->ModelHistory(0), QStringLiteral("/M/a.ZMD"));
    EXPECT_EQ(FContainer->ModelHistory(1), QStringLiteral("/m/b.zmd"));
    // An index past the end gives an empty string.
    EXPECT_EQ(FContainer->ModelHistory(2), QString());
}

TEST_F(RootContainer, ExperimentsWhoseFileIsGoneLeaveTheHistory)
{
    const QString zmd = FDir + QStringLiteral("models/crop.zmd");
    const QString a = Touch(QStringLiteral("models/a.exp"));
    const QString b = Touch(QStringLiteral("models/b.exp"));
    const QString c = Touch(QStringLiteral("models/c.exp"));
    FContainer->SetZMDName(zmd);
    // Added as c, b, a, so the history reads a, b, c, newest first.
    for (const QString& exp : {c, b, a})
        FContainer->AddToExpHistory(exp);
    ASSERT_EQ(FContainer->SaveZMD(), QString());
    // b is removed only after saving, so the bundle still lists it.
    QFile::remove(b);

    TRootContainerImpl reader(Locations());
    reader.SetZMDName(zmd);
    ASSERT_EQ(reader.LoadZMD(), QString());
    // b is dropped on reading, and the order of the rest is kept.
    EXPECT_EQ(reader.ExpHistoryList(), (QStringList{QStringLiteral("a.exp"), QStringLiteral("c.exp")}));
    // Saving numbers the keys from 1 without gaps: c was Experiment3 and becomes Experiment2.
    ASSERT_EQ(reader.SaveZMD(), QString());
    EXPECT_EQ(ReadIni(zmd).Keys(QStringLiteral("ExperimentHistory")),
              (QStringList{QStringLiteral("Experiment1"), QStringLiteral("Experiment2")}));
    EXPECT_EQ(ReadIni(zmd).ReadString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment2")),
              QStringLiteral("c.exp"));
}

TEST_F(RootContainer, AddingAnExperimentRewritesTheBundlesHistoryAtOnce)
{
    const QString zmd = FDir + QStringLiteral("models/crop.zmd");
    FContainer->SetZMDName(zmd);
    // The bundle exists on disk, so adding an experiment has a file to update.
    ASSERT_EQ(FContainer->SaveZMD(), QString());
    // Adding rewrites the bundle at once, with no SaveZMD.
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/new.exp"));
    EXPECT_EQ(ReadIni(zmd).ReadString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment1")),
              QStringLiteral("new.exp"));
    EXPECT_TRUE(FWarnings.isEmpty());

    // A bundle that cannot be written only gives a warning.
    QFile::remove(zmd);
    // A folder in place of the bundle makes the rewrite fail.
    QDir().mkpath(zmd);
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/other.exp"));
    // The failure gives exactly one warning, and the history in memory is still updated.
    EXPECT_EQ(FWarnings, QStringList{QStringLiteral("Experiment history cannot be updated")});
    EXPECT_EQ(FContainer->ExpHistory(0), QStringLiteral("other.exp"));

    // A model that was never saved has no bundle file to update, and nothing to warn about.
    FWarnings.clear();
    // With no bundle name there is no file to update.
    FContainer->SetZMDName(QString());
    FContainer->AddToExpHistory(FDir + QStringLiteral("models/third.exp"));
    EXPECT_TRUE(FWarnings.isEmpty());
}

TEST_F(RootContainer, BundleFileErrorsComeBackAsText)
{
    const QString file = Touch(QStringLiteral("plainfile"));
    const QString zmd = file + QStringLiteral("/crop.zmd");  // its folder cannot exist
    FContainer->SetZMDName(zmd);
    // The error text is "Error saving file", the bundle name, each followed by CRLF, and then the
    // reason.
    const QString saveError = FContainer->SaveZMD();
    EXPECT_TRUE(saveError.startsWith(QStringLiteral("Error saving file\r\n") + zmd + QStringLiteral("\r\n")))
        << saveError.toStdString();

    const QString folder = FDir + QStringLiteral("models/folder.zmd");
    QDir().mkpath(folder);
    FContainer->SetZMDName(folder);
    // A folder in place of the bundle cannot be read as a file.
    const QString loadError = FContainer->LoadZMD();
    EXPECT_TRUE(loadError.startsWith(QStringLiteral("Error loading file\r\n") + folder + QStringLiteral("\r\n")))
        << loadError.toStdString();
    // A reason follows the header and the name.
    EXPECT_GT(loadError.size(), (QStringLiteral("Error loading file\r\n") + folder + QStringLiteral("\r\n")).size());

    // Content that cannot be read as a settings file.
    const QString binary = Touch(QStringLiteral("models/binary.zmd"), QByteArray("\0\1\2\3", 4));
    FContainer->SetZMDName(binary);
    EXPECT_TRUE(FContainer->LoadZMD().startsWith(QStringLiteral("Error loading file\r\n")));
    // Names set by SetZMDName stay even though loading failed.
    EXPECT_EQ(FContainer->mdlFilename(), FDir + QStringLiteral("models/binary.mdl"));  // names stay
}

TEST_F(RootContainer, WriteZMDForAnotherFolderWritesPathsThatReadBackThere)
{
    FContainer->SetZMDName(FDir + QStringLiteral("models/crop.zmd"));
    const QString target = FDir + QStringLiteral("install/deep/crop.zmd");
    // Only the mdl and dll names are set here.
    TRootContainerImpl::TBundleNames names;
    names.mdl = FDir + QStringLiteral("install/deep/crop.mdl");  // its default: not written
    names.dll = FDir + QStringLiteral("install/deep/lib/crop.so");
    const QStringList history{QStringLiteral("run.exp")};  // relative to the user folder
    // WriteZMD writes to another path; file names are made relative to the target's folder.
    ASSERT_EQ(FContainer->WriteZMD(target, names, &history), QString());

    TIniFile ini = ReadIni(target);
    EXPECT_FALSE(ini.KeyExists(QStringLiteral("ModelFiles"), QStringLiteral("mdl")));
    // FDir/install/deep/lib/crop.so becomes "lib/crop.so" relative to install/deep/.
    EXPECT_EQ(ini.ReadString(QStringLiteral("ModelFiles"), QStringLiteral("dll")), QStringLiteral("lib/crop.so"));
    // "run.exp" is relative to the user folder models/, so from install/deep/ it becomes
    // "../../models/run.exp".
    EXPECT_EQ(ini.ReadString(QStringLiteral("ExperimentHistory"), QStringLiteral("Experiment1")),
              QStringLiteral("../../models/run.exp"));

    // Read from its new place, the relative name resolves back to the absolute dll path.
    TRootContainerImpl reader(Locations());
    reader.SetZMDName(target);
    ASSERT_EQ(reader.LoadZMD(), QString());
    EXPECT_EQ(reader.dllFilename(), names.dll);
}

// A bundle from someone else names only files in its own folder: a name that leaves it (by "..",
// as an absolute path, or through a link) is refused with the key and the name, and so is a file
// that is not a regular one (a device, a pipe, a folder), before anything reads it.
TEST_F(RootContainer, ABundleNamingAFileOutsideItsFolderOrNotAFileIsRefused)
{
    // A file outside the bundle's folder whose content must never be read.
    const QString outside = Touch(QStringLiteral("victim.txt"), "keep me");
    QDir().mkpath(FDir + QStringLiteral("models/sub"));
    // A link inside the bundle's folder that points outside it.
    ASSERT_TRUE(QFile::link(outside, FDir + QStringLiteral("models/linked.mdl")));
    // A link to a file that does not exist, also outside the folder.
    ASSERT_TRUE(QFile::link(FDir + QStringLiteral("nowhere.so"), FDir + QStringLiteral("models/dangling.so")));
    // A named pipe; opening it for reading would block until a writer appears.
    ASSERT_EQ(::mkfifo(QFile::encodeName(FDir + QStringLiteral("models/pipe.mdl")).constData(), 0600), 0);
    // A folder with a file-like name.
    QDir().mkpath(FDir + QStringLiteral("models/folder.mdl"));
    struct Case {
        const char* Line;
        const char* Message;
    };
    const Case cases[] = {
        {"dll=../victim.txt", "The bundle's dll file"},
        {"mdl=/dev/zero", "The bundle's mdl file"},
        {"cst=sub/../../victim.txt", "The bundle's cst file"},
        {"mdl=linked.mdl", "The bundle's mdl file"},
        {"dll=dangling.so", "The bundle's dll file"},
        {"mdl=pipe.mdl", "pipe.mdl is not a regular file"},
        {"mdl=folder.mdl", "folder.mdl is not a regular file"},
    };
    for (const Case& c : cases) {
        // Each case overwrites the same bundle, with one ModelFiles line.
        const QString zmd = Touch(QStringLiteral("models/crop.zmd"),
                                  QByteArray("[ZeltoODE]\nVersion=1.3.4\n[ModelFiles]\n") + c.Line + "\n");
        const QString error = Open(zmd);
        // Each refusal is a load error that begins with the header and the bundle's name.
        EXPECT_TRUE(error.startsWith(QStringLiteral("Error loading file\r\n") + zmd)) << c.Line;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.Message))) << c.Line << ": " << error.toStdString();
    }
    // Names inside the folder are accepted, "./" included, and their files need not exist: neither
    // sub/crop.so nor crop.mdl was created.
    const QString inside = Touch(QStringLiteral("models/crop.zmd"), "[ModelFiles]\ndll=sub/crop.so\nmdl=./crop.mdl\n");
    EXPECT_EQ(Open(inside), QString());
    EXPECT_EQ(FContainer->dllFilename(), FDir + QStringLiteral("models/sub/crop.so"));

    // The bundle file itself: a pipe in place of it is refused without waiting for a writer.
    QFile::remove(inside);
    // A pipe now stands in place of the bundle itself.
    ASSERT_EQ(::mkfifo(QFile::encodeName(inside).constData(), 0600), 0);
    EXPECT_TRUE(Open(inside).contains(QStringLiteral("is not a regular file")));
}

// The history of a bundle is read in one pass: each name once (without regard to case), in file
// order, only those that are files.
TEST_F(RootContainer, ALongExperimentHistoryReadsEachNameOnce)
{
    // a.exp and b.exp are files, dir.exp is a folder, and gone.exp does not exist.
    Touch(QStringLiteral("models/a.exp"));
    Touch(QStringLiteral("models/b.exp"));
    QDir().mkpath(FDir + QStringLiteral("models/dir.exp"));
    QByteArray text("[ExperimentHistory]\n");
    // The six names repeat through 40000 entries, and each runs thousands of times.
    const char* names[] = {"b.exp", "A.EXP", "gone.exp", "dir.exp", "a.exp", "B.exp"};
    for (int i = 0; i < 40000; ++i)
        text += "Experiment" + QByteArray::number(i + 1) + "=" + names[i % 6] + "\n";
    const QString zmd = Touch(QStringLiteral("models/crop.zmd"), text);
    ASSERT_EQ(Open(zmd), QString());
    // The list keeps b.exp, then a.exp in that spelling. A.EXP, gone.exp, dir.exp and B.exp are
    // not kept, and no repeat is added.
    EXPECT_EQ(FContainer->ExpHistoryList(), (QStringList{QStringLiteral("b.exp"), QStringLiteral("a.exp")}));
}

TEST_F(RootContainer, ModelHistoryInTheSettingsFile)
{
    const QString a = Touch(QStringLiteral("one/a.zmd"));
    const QString b = Touch(QStringLiteral("two/b.zmd"));
    const QString gone = FDir + QStringLiteral("gone/c.zmd");
    // Added as gone, b, a, so a is newest; gone has no file.
    FContainer->AddToModelHistory(gone);
    FContainer->AddToModelHistory(b);
    FContainer->AddToModelHistory(a);
    QDir().mkpath(QFileInfo(FContainer->IniFilename()).path());
    // The settings file holds a preference and a stale Model9 entry.
    Touch(QStringLiteral("config/Zelto1.3/Zelto.ini"), "[PrefGeneral]\nDomainCheck=0\n[ModelHistory]\nModel9=stale\n");
    // Saving keeps other sections, writes all three entries including the one with no file, and
    // removes Model9.
    FContainer->SaveModelHistory();

    TIniFile ini = ReadIni(FContainer->IniFilename());
    EXPECT_EQ(ini.ReadString(QStringLiteral("PrefGeneral"), QStringLiteral("DomainCheck")), QStringLiteral("0"));
    EXPECT_EQ(ini.Keys(QStringLiteral("ModelHistory")),
              (QStringList{QStringLiteral("Model1"), QStringLiteral("Model2"), QStringLiteral("Model3")}));

    TRootContainerImpl reader(Locations());
    // Reading drops the entry whose file is gone. The user folder becomes the folder of the newest
    // model.
    EXPECT_EQ(reader.LoadModelHistory(), QString());
    ASSERT_EQ(reader.ModelHistoryCount(), 2);
    EXPECT_EQ(reader.ModelHistory(0), a);
    EXPECT_EQ(reader.ModelHistory(1), b);
    EXPECT_EQ(reader.UserDir(), FDir + QStringLiteral("one/"));
    EXPECT_EQ(reader.ExpDir(), reader.UserDir());
    // LoadModelHistory also makes that folder current; TearDown restores it.
    EXPECT_EQ(QDir::currentPath() + u'/', reader.UserDir());

    // A settings file that cannot be written gives a warning.
    QFile::remove(FContainer->IniFilename());
    // A folder in place of the settings file makes the save fail.
    QDir().mkpath(FContainer->IniFilename());
    FContainer->SaveModelHistory();
    EXPECT_EQ(FWarnings, QStringList{QStringLiteral("Could not save Zelto's settings")});
}

TEST_F(RootContainer, HelpPagesOpenFromTheManualFolder)
{
    QStringList opened;
    // Records each URL instead of starting a browser; true reports success.
    SetBrowserOpener([&](const QString& url) {
        opened << url;
        return true;
    });
    // The manual page name contains a space.
    Touch(QStringLiteral("inst/share/zelto/Manual/main window.html"));
    THelpProviderImpl help(*FContainer);
    // The fragment after "#" is left out when looking for the file and is kept in the URL.
    EXPECT_EQ(help.ShowHelp(QStringLiteral("main window.html#menus")), QString());
    ASSERT_EQ(opened.size(), 1);
    // toLocalFile decodes the URL, so the space appears again.
    EXPECT_EQ(QUrl(opened[0]).toLocalFile(), FContainer->HelpDir() + QStringLiteral("main window.html"));
    EXPECT_EQ(QUrl(opened[0]).fragment(), QStringLiteral("menus"));

    EXPECT_EQ(help.ShowHelp(QStringLiteral("none.html")),
              QStringLiteral("Could not find file ") + FContainer->HelpDir() + QStringLiteral("none.html"));

    // An empty target is the open model's own help page.
    FContainer->SetZMDName(FDir + QStringLiteral("models/crop.zmd"));
    // The model's help page is the bundle's path with ".html", created after naming the bundle.
    const QString modelHelp = Touch(QStringLiteral("models/crop.html"));
    EXPECT_EQ(help.ShowHelp(QString()), QString());
    EXPECT_EQ(QUrl(opened.last()).toLocalFile(), modelHelp);
    // With no opener set, ShowHelp reports that no browser was found.
    SetBrowserOpener({});
    EXPECT_EQ(help.ShowHelp(QString()), QStringLiteral("Could not locate browser for ") + modelHelp);
}

TEST_F(RootContainer, AFirstStartMakesTheDocumentsFolderOrUsesTheHome)
{
    // Without a history the documents folder is the user's folder, and it may not exist yet.
    TRootContainerImpl::TLocations fresh = Locations();
    // A documents folder that does not exist yet.
    fresh.DocumentsDir = FDir + QStringLiteral("new/Documents");
    TRootContainerImpl first(fresh);
    // With no settings file, LoadModelHistory makes the documents folder and uses it.
    EXPECT_EQ(first.LoadModelHistory(), QString());
    EXPECT_TRUE(QFileInfo(fresh.DocumentsDir).isDir());
    EXPECT_EQ(first.UserDir(), fresh.DocumentsDir + u'/');

    // One that cannot be made (a file stands in the way): the home folder, without a word.
    Touch(QStringLiteral("blocked"));
    // "blocked" is a file, so no folder can be made under it.
    fresh.DocumentsDir = FDir + QStringLiteral("blocked/Documents");
    TRootContainerImpl blocked(fresh);
    EXPECT_EQ(blocked.LoadModelHistory(), QString());
    // The fallback is the home folder with AddBackslash applied.
    EXPECT_EQ(blocked.UserDir(), AddBackslash(QDir::homePath()));
    EXPECT_EQ(blocked.ExpDir(), blocked.UserDir());
    // Neither fallback gives a warning.
    EXPECT_EQ(FWarnings, QStringList());
}
