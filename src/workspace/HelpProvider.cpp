// The help provider: help pages resolved against the root container's folders.
#include "HelpProvider.h"

#include "RootContainer.h"
#include "util/Utilities.h"

#include <memory>

THelpProviderImpl::THelpProviderImpl(const TRootContainer& container) : FContainer(container) {}

QString THelpProviderImpl::ShowHelp(const QString& target)
{
    // An empty target opens the model's help file. Any other target is appended to the help folder
    // unchanged, so "page.htm#anchor" reaches OpenInBrowser with its anchor.
    const QString page = target.isEmpty() ? FContainer.ModelHelpFilename() : FContainer.HelpDir() + target;
    return OpenInBrowser(page);
}

THelpProvider& HelpProvider()
{
    // Bound to RootContainer() on the first call; that reference is kept for the rest of the
    // program.
    static std::unique_ptr<THelpProvider> provider;
    if (!provider)
        provider = std::make_unique<THelpProviderImpl>(RootContainer());
    return *provider;
}
