// The help provider: opens pages of the manual folder, or the open model's own help page, in the
// browser. The browser itself is reached through the opener the desktop program installs
// (SetBrowserOpener in Utilities).
#pragma once

#include <QString>

class TRootContainer;

class THelpProvider {
public:
    virtual ~THelpProvider() = default;
    // Target: a page relative to the manual folder, optionally followed by "#" and an anchor;
    // empty for the open model's help page. Returns the error text, empty on success:
    // "Could not find file <file>" or "Could not locate browser for <page>".
    [[nodiscard]] virtual QString ShowHelp(const QString& target) = 0;
};

class THelpProviderImpl : public THelpProvider {
public:
    explicit THelpProviderImpl(const TRootContainer& container);
    [[nodiscard]] QString ShowHelp(const QString& target) override;

private:
    const TRootContainer& FContainer;
};

// The one help provider of the program, created on first use, resolving pages against the root
// container.
THelpProvider& HelpProvider();
