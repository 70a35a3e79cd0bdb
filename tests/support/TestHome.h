// A temporary home folder for the tests: HOME and the XDG folders point into it, so no test
// reads or writes the real user's documents or settings.
#pragma once

#include <QString>

// The temporary home folder, set up before the first test runs.
QString TestHome();

#include <ostream>

// Lets GoogleTest print texts readably in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
