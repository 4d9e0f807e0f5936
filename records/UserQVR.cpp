/*
 * Loads the users of the local directory into UserQVR values and answers questions about one
 * loaded user. A single static attribute table maps each directory key to a field or, for
 * JPEGPhoto, to a reader that decodes hex text into an image. That same table drives loading, the
 * fingerprint and kept texts taken from Kept, and the list of keys. The node description gives the
 * directory path and the message shown when loading fails. Icons fall back from the decoded photo
 * to the picture file and then to a bundled icon.
 */
#include "records/UserQVR.h"

#include "records/DirectoryLoader.h"

#include "common/pictures/BundlePictures.h"
#include "common/pictures/PictureFiles.h"

#include <stdexcept>

namespace {

// Only the first value is turned into text and decoded; a value that does not decode leaves
// JPEGPhoto a null image rather than failing the load.
void readPhoto(UserQVR &user, const QList<PlistValue> &values)
{
    user.JPEGPhoto = UserQVR::DecodeJPEGPhoto(DirectoryLoader::toText(values.at(0)));
}

const DirectoryAttributeTable<UserQVR> &attributes()
{
    using U = UserQVR;
    // Built once on first use and shared by every caller, so adding or changing a row changes
    // loading, Fingerprint, KeptTexts and AttributeKeys together.
    static const DirectoryAttributeTable<U> table{
        {"dsAttrTypeNative:_writers_LinkedIdentity", &U::_writers_LinkedIdentity},
        {"dsAttrTypeNative:_writers_UserCertificate", &U::_writers_UserCertificate},
        {"dsAttrTypeNative:_writers_hint", &U::_writers_hint},
        {"dsAttrTypeNative:_writers_jpegphoto", &U::_writers_jpegphoto},
        {"dsAttrTypeNative:_writers_passwd", &U::_writers_passwd},
        {"dsAttrTypeNative:_writers_picture", &U::_writers_picture},
        {"dsAttrTypeNative:_writers_realname", &U::_writers_realname},
        {"dsAttrTypeStandard:AppleMetaNodeLocation", &U::AppleMetaNodeLocation},
        {"dsAttrTypeStandard:AuthenticationAuthority", &U::AuthenticationAuthority},
        {"dsAttrTypeStandard:AuthenticationHint", &U::AuthenticationHint},
        {"dsAttrTypeStandard:GeneratedUID", &U::GeneratedUID},
        {"dsAttrTypeStandard:JPEGPhoto", &readPhoto},
        {"dsAttrTypeStandard:NFSHomeDirectory", &U::NFSHomeDirectory},
        {"dsAttrTypeStandard:Password", &U::Password},
        {"dsAttrTypeStandard:Picture", &U::PicturePath},
        {"dsAttrTypeStandard:PrimaryGroupID", &U::PrimaryGroupID},
        {"dsAttrTypeStandard:RealName", &U::RealName},
        {"dsAttrTypeStandard:UniqueID", &U::UniqueID},
        {"dsAttrTypeStandard:UserShell", &U::UserShell},
        {"dsAttrTypeStandard:RecordName", &U::RecordNames},
        {"dsAttrTypeStandard:GroupMembership", &U::GroupMembership},
        {"dsAttrTypeNative:_writers__defaultLanguage", &U::_writers__defaultLanguage},
        {"dsAttrTypeNative:_defaultLanguage", &U::defaultLanguage},
        {"dsAttrTypeNative:_guest", &U::guest},
        {"dsAttrTypeStandard:SMBRID", &U::SMBRID},
        {"dsAttrTypeStandard:SMBSID", &U::SMBSID},
    };
    return table;
}

const DirectoryNode &node()
{
    static const DirectoryNode node{
        QStringLiteral("/Local/Default/Users"),
        QStringLiteral("The user list could not be loaded due to the error code below."),
        {QStringLiteral("dsAttrTypeStandard:AuthenticationAuthority"), QStringLiteral("dsAttrTypeStandard:RecordName"),
         QStringLiteral("dsAttrTypeStandard:GroupMembership")},
        true,
    };
    return node;
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

} // namespace

RecordDigest::Fingerprint UserQVR::Fingerprint() const
{
    return attributes().fingerprint(Kept);
}

QStringList UserQVR::KeptTexts(const char *key) const
{
    return attributes().texts(Kept, key);
}

QString UserQVR::RecordName() const
{
    // QStringList::value gives "" when RecordNames is empty.
    return RecordNames.value(0);
}

QString UserQVR::GetNiceName() const
{
    return RealName.isEmpty() ? RecordName() : RealName;
}

PictureQVR UserQVR::GetIcon(qint32 size) const
{
    if (!JPEGPhoto.isNull())
        return PictureFiles::fitted(JPEGPhoto, size);
    if (!PicturePath.isEmpty()) {
        const PictureQVR picture = PictureFiles::icon(PicturePath, size);
        if (!picture.isNull())
            return picture;
    }
    // Reached when there is no photo and PicturePath is empty or yields a null picture; a size of
    // 32 here throws std::out_of_range.
    if (size == 16)
        return BundlePictures::pair(QStringLiteral("picIconUser"));
    if (size == 48)
        return BundlePictures::pair(QStringLiteral("picIconUser48"));
    throw std::out_of_range("a user icon without a picture is 16 or 48 points");
}

QStringList UserQVR::AttributeKeys()
{
    return attributes().keys();
}

const QString &UserQVR::NodePath()
{
    return node().path;
}

bool UserQVR::LoadUserArrayQVR(QList<UserQVR> &users)
{
    return DirectoryLoader::load(users, node(), attributes(), true);
}

bool UserQVR::LoadUserArrayQVR(QList<UserQVR> &users, qint32 status, const QByteArray &output)
{
    return DirectoryLoader::load(users, node(), attributes(), true, status, output);
}

QImage UserQVR::DecodeJPEGPhoto(const QString &hexText)
{
    QString digits = hexText;
    digits.remove(QLatin1Char(' '));
    // QByteArray::fromHex skips characters that are not hex digits, so the text is checked first.
    // Only spaces are removed, so a tab or newline makes the result null. Example: "0a b" becomes
    // "0ab", which has three digits, an odd count, so the result is a null image.
    if (digits.isEmpty() || digits.size() % 2 != 0 || !std::all_of(digits.cbegin(), digits.cend(), isHexDigit))
        return {};
    QImage photo;
    if (!photo.loadFromData(QByteArray::fromHex(digits.toLatin1()), "JPEG"))
        return {};
    return photo;
}
