// A temporary home for the whole test program, installed before any test runs.
#include "TestHome.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

class TTestHomeEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        FHome = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(FHome->isValid());
        const QByteArray home = FHome->path().toUtf8();
        // HOME and the XDG folders point into the temporary folder, so settings, data and caches
        // of the tests land there instead of in the user's own.
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        // Documents is created in advance, as the tests look for that folder in the home.
        QDir(FHome->path()).mkpath(QStringLiteral("Documents"));
        // Qt's test mode makes QStandardPaths give test locations rather than the real ones.
        QStandardPaths::setTestModeEnabled(true);
        Path = FHome->path();
    }
    // Destroying the QTemporaryDir removes the home with all that the tests wrote, once every test
    // has run.
    void TearDown() override { FHome.reset(); }

    static inline QString Path;

private:
    std::unique_ptr<QTemporaryDir> FHome;
};

// Registered during static initialisation, so it is in place before the tests run; googletest
// takes ownership of the environment.
[[maybe_unused]] ::testing::Environment* const kEnvironment =
    ::testing::AddGlobalTestEnvironment(new TTestHomeEnvironment);

}  // namespace

QString TestHome()
{
    // Empty until the environment's SetUp has run.
    return TTestHomeEnvironment::Path;
}
