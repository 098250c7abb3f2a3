/*
 * Opens the PEM files for a TLS connection and turns each failure into a sentence naming the file.
 * Checking the settings and preparing a TLS context share one path, which reads the certificate,
 * then the key, then compares the two; only the second use hands them to OpenSSL's context.
 * OpenSSL objects are held by owning pointers, and its error queue is emptied after calls that may
 * fail, since the reasons are reported as text instead.
 */
#include "publish/tls_files.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace vemo {

namespace {
// One deleter for all the OpenSSL types used here, chosen by overload. The stack's version frees
// the elements as well as the stack itself.
struct Freer {
  void operator()(BIO* b) const { BIO_free(b); }
  void operator()(X509* x) const { X509_free(x); }
  void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
  void operator()(STACK_OF(X509_INFO) * s) const { sk_X509_INFO_pop_free(s, X509_INFO_free); }
};
template <class T>
using Owned = std::unique_ptr<T, Freer>;

// The file opened for reading, or nullptr with *why set to the system's reason.
Owned<BIO> Open(const std::string& path, const std::string& what, std::string* why) {
  // Cleared first so that an older error is not reported as the reason when OpenSSL fails without
  // setting errno.
  errno = 0;
  Owned<BIO> bio(BIO_new_file(path.c_str(), "r"));
  if (!bio) *why = what + " " + path + " cannot be read: " + (errno ? std::strerror(errno) : "unknown reason") + ".";
  // OpenSSL's error queue belongs to the thread: an entry left here could be taken for a failure
  // of a later TLS call.
  ERR_clear_error();
  return bio;
}

// OpenSSL calls this when a key is encrypted; the last argument must point to a std::string. A
// pass phrase longer than the buffer is refused rather than cut short, and the result is its
// length, with no terminating null needed.
int GivePassphrase(char* buffer, int size, int, void* passphrase) {
  const std::string& p = *static_cast<const std::string*>(passphrase);
  if (p.empty() || int(p.size()) > size) return -1;  // none: an encrypted key fails instead of asking
  std::memcpy(buffer, p.data(), p.size());
  return int(p.size());
}

Owned<X509> ReadCertificate(const std::string& path, std::string* why) {
  const std::string what = "The client certificate";
  Owned<BIO> bio = Open(path, what, why);
  if (!bio) return nullptr;
  Owned<X509> cert(PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  if (!cert) {
    *why = what + " " + path + " holds no certificate in PEM form.";
    return nullptr;
  }
  // The comparison is negative when the given time is already past and positive when it lies
  // ahead, so an end date gives expired on a negative result and a start date gives not yet valid
  // on a positive one.
  if (X509_cmp_current_time(X509_get0_notAfter(cert.get())) < 0)
    *why = what + " " + path + " has expired.";
  else if (X509_cmp_current_time(X509_get0_notBefore(cert.get())) > 0)
    *why = what + " " + path + " is not valid yet.";
  // *why doubles as the verdict, so the caller must pass it in empty; text left from before would
  // reject a good certificate.
  return why->empty() ? std::move(cert) : nullptr;
}

Owned<EVP_PKEY> ReadKey(const std::string& path, const std::string& passphrase, std::string* why) {
  const std::string what = "The client key";
  Owned<BIO> bio = Open(path, what, why);
  if (!bio) return nullptr;
  // The callback's argument is a non-const void*, so it is given a copy instead of the caller's
  // constant string.
  std::string copy = passphrase;
  Owned<EVP_PKEY> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, GivePassphrase, &copy));
  ERR_clear_error();
  if (key) return key;
  // Tell a locked key from a file without one: its PEM says it is encrypted.
  Owned<BIO> again = Open(path, what, why);
  // The file is opened again because the first attempt has already read through it. A line longer
  // than the buffer simply arrives in pieces.
  char line[256];
  bool locked = false;
  while (again && BIO_gets(again.get(), line, sizeof line) > 0)
    if (std::strstr(line, "ENCRYPTED")) locked = true;
  // Both PEM forms carry the word searched for: "BEGIN ENCRYPTED PRIVATE KEY", and the older
  // "Proc-Type: 4,ENCRYPTED" header.
  if (!locked)
    *why = what + " " + path + " holds no private key in PEM form.";
  else if (passphrase.empty())
    *why = what + " " + path + " is locked with a pass phrase; enter it.";
  else
    *why = what + " " + path + " cannot be unlocked with the pass phrase given.";
  return nullptr;
}

std::string CheckAuthorities(const std::string& path) {
  std::string why;
  Owned<BIO> bio = Open(path, "The CA file", &why);
  if (!bio) return why;
  Owned<STACK_OF(X509_INFO)> infos(PEM_X509_INFO_read_bio(bio.get(), nullptr, nullptr, nullptr));
  ERR_clear_error();
  int certificates = 0;
  // A CA file may hold many items, and an entry can be a revocation list or a key without a
  // certificate, so only entries with one count. A failed read leaves infos null and the count at
  // 0.
  for (int i = 0; infos && i < sk_X509_INFO_num(infos.get()); ++i)
    if (sk_X509_INFO_value(infos.get(), i)->x509) ++certificates;
  return certificates > 0 ? "" : "The CA file " + path + " holds no certificate in PEM form.";
}

// Both read and found to belong together; "" or why not.
std::string ReadPair(const std::string& certFile, const std::string& keyFile, const std::string& passphrase,
                     Owned<X509>* cert, Owned<EVP_PKEY>* key) {
  std::string why;
  *cert = ReadCertificate(certFile, &why);
  if (!*cert) return why;
  const std::string keyPath = keyFile.empty() ? certFile : keyFile;
  *key = ReadKey(keyPath, passphrase, &why);
  if (!*key) return why;
  // Compares the public key in the certificate with that of the private key, which catches two
  // files that are each well formed but belong to different pairs.
  if (X509_check_private_key(cert->get(), key->get()) != 1) {
    ERR_clear_error();
    return "The client key " + keyPath + " does not belong to the certificate " + certFile + ".";
  }
  return "";
}
}  // namespace

std::string CheckTlsFiles(const TlsFiles& f) {
  if (!f.caFile.empty()) {
    const std::string problem = CheckAuthorities(f.caFile);
    if (!problem.empty()) return problem;
  }
  if (f.certFile.empty()) return f.keyFile.empty() ? "" : "A client key needs its certificate.";
  // Read only to be checked; both are freed on return.
  Owned<X509> cert;
  Owned<EVP_PKEY> key;
  return ReadPair(f.certFile, f.keyFile, f.keyPassphrase, &cert, &key);
}

std::string UseClientCertificate(SSL_CTX* context, const std::string& certFile, const std::string& keyFile,
                                 const std::string& keyPassphrase) {
  // The files are read and checked afresh, as they may have changed since the settings were taken.
  // The context keeps its own reference to the key, so these owners can release theirs on return.
  Owned<X509> cert;
  Owned<EVP_PKEY> key;
  const std::string problem = ReadPair(certFile, keyFile, keyPassphrase, &cert, &key);
  if (!problem.empty()) return problem;
  // The chain file form also sends any intermediate authorities that follow the certificate.
  if (SSL_CTX_use_certificate_chain_file(context, certFile.c_str()) != 1 ||
      SSL_CTX_use_PrivateKey(context, key.get()) != 1) {
    ERR_clear_error();
    return "The client certificate " + certFile + " cannot be used for TLS.";
  }
  return "";
}

}  // namespace vemo
