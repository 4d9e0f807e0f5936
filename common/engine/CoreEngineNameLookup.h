#pragma once

#include "common/engine/DirectoryRecordNames.h"

namespace CoreEngine {

// The group, else the user, that the name refers to: the first group whose
// generated UID, full name or one of whose short names equals the name
// (letter case ignored, whole texts), else the first such user. The result is
// the record itself (tell a group from a user with dynamic_cast), nullptr
// when nothing matches. An empty name matches nothing.
const DirectoryRecordNames *FindUserOrGroupQVR(const QString &name, const QList<const DirectoryRecordNames *> &groups,
                                               const QList<const DirectoryRecordNames *> &users);

} // namespace CoreEngine
