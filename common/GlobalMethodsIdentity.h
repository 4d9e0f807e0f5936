#pragma once

#include <QString>
#include <QStringList>

// The name and e-mail address of the person logged in, from what the system
// already holds about them; nothing is asked and nothing is shown.
namespace GlobalMethods {

// Two texts: [0] the name, [1] the e-mail address ("" where nothing was found).
QStringList GetUserInfo();

// The user's own card in the address book's database (the organisation for
// a card shown as a company, else first and last name), else the account's
// full name. The address book's system interface has no counterpart here.
QString GetUserNameWithoutApproval();

// An address of the user's own card in the address book's database, else the
// application store's account ("AppleID" of com.apple.storeagent, even when
// empty), else the first "AccountID" among the "Accounts" of
// MobileMeAccounts, else "".
QString GetUserEMailWithoutApproval();

} // namespace GlobalMethods
