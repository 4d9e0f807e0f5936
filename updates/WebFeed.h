#pragma once

#include "common/core/XMLExtension.h"

// The feeds of the maker's web server (versions, notices): a few kilobytes,
// four levels of elements. A reply far beyond that is no feed and is read as
// not XML, before any document is built of it.
namespace WebFeed {

constexpr qsizetype MaximumLength = 1024 * 1024;
constexpr int MaximumDepth = 16;

inline XMLData Load(const QString &content)
{
    return XMLExtension::LoadBoundedXMLStr(content, MaximumLength, MaximumDepth);
}

} // namespace WebFeed
