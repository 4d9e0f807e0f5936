#include "updates/SparkleQVR.h"

namespace {

SparkleQVR::Loader &installedLoader()
{
    static SparkleQVR::Loader loader;
    return loader;
}

} // namespace

std::unique_ptr<SparkleQVR> SparkleQVR::LoadFramework(const QString &frameworkFolder)
{
    if (!installedLoader())
        return nullptr;
    return installedLoader()(frameworkFolder);
}

void SparkleQVR::SetLoader(Loader loader)
{
    installedLoader() = std::move(loader);
}
