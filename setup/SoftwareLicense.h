#pragma once

#include <QString>

// The software licence agreement that the setup assistant shows.
namespace SoftwareLicense {

// Plain text, paragraphs separated by empty lines.
QString Text();

} // namespace SoftwareLicense
