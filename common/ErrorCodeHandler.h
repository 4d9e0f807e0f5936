#pragma once

#include <QString>

// Texts for error codes.
namespace ErrorCodeHandler {

// A socket error code as a title, a blank line and an explanation; "" for
// 101, 102 and 104, "Unknown Socket Error" with the code for codes it does
// not name.
QString GetSocketErrorMsg(qint32 code);

} // namespace ErrorCodeHandler
