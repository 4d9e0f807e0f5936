#include "tests/common/net/SelfSignedCertificate.h"
#include "tests/common/net/OpenSslOwned.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <functional>

namespace {

// The bytes are copied into the QByteArray while the memory BIO still holds them.
QByteArray pem(const std::function<int(BIO *)> &write)
{
    OpenSslOwned<BIO, BIO_free_all> bio(BIO_new(BIO_s_mem()));
    write(bio.get());
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    return QByteArray(data, size);
}

} // namespace

SelfSignedCertificate::SelfSignedCertificate(Key kind)
{
    OpenSslOwned<EVP_PKEY, EVP_PKEY_free> pkey(kind == Key::Rsa2048 ? EVP_RSA_gen(2048) : EVP_EC_gen("P-256"));
    OpenSslOwned<X509, X509_free> x509(X509_new());
    // Version value 2 is X.509 v3, which extensions need.
    X509_set_version(x509.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
    // An hour back and an hour ahead, in seconds, so small clock differences between client and
    // server do not matter.
    X509_gmtime_adj(X509_getm_notBefore(x509.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(x509.get()), 3600);
    X509_NAME *name = X509_get_subject_name(x509.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1, -1,
                               0);
    // Issuer equal to subject, which together with signing by its own key makes it self-signed.
    X509_set_issuer_name(x509.get(), name);
    OpenSslOwned<X509_EXTENSION, X509_EXTENSION_free> address(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1"));
    X509_add_ext(x509.get(), address.get(), -1);
    X509_set_pubkey(x509.get(), pkey.get());
    X509_sign(x509.get(), pkey.get(), EVP_sha256());
    certificate = QSslCertificate(pem([&](BIO *bio) { return PEM_write_bio_X509(bio, x509.get()); }));
    key = QSslKey(
        pem([&](BIO *bio) { return PEM_write_bio_PrivateKey(bio, pkey.get(), nullptr, nullptr, 0, nullptr, nullptr); }),
        kind == Key::Rsa2048 ? QSsl::Rsa : QSsl::Ec);
}
