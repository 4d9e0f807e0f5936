#pragma once

#include <QString>

class SharePointQVR;

// Writing a share point as a new directory record: the folder's mode, owner
// and group, the record and its share group in a first batch, the link from
// the record to its share group in a second.
namespace ShareSave {

// The record name written, or "" when the save failed (the failure has been
// shown, and whatever a failed batch had done has been taken back).
QString save(const SharePointQVR &share);

} // namespace ShareSave
