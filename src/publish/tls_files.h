// The PEM files a TLS connection to the broker uses: the authorities that sign brokers'
// certificates, the station's own certificate and its private key (perhaps locked with a
// pass phrase). Read and checked when the settings are taken, so that a wrong file is named
// with its reason at once rather than as a failed handshake later.
#pragma once

#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace vemo {

struct TlsFiles {
  std::string caFile;    // empty: none
  std::string certFile;  // empty: no client certificate
  std::string keyFile;   // empty: the key is in certFile
  std::string keyPassphrase;
};

// "" when every file given can be used, else a sentence naming the file and the reason.
std::string CheckTlsFiles(const TlsFiles& files);
// Makes the context present the station's certificate (and any chain after it in the
// file) and its key. "" or the reason.
std::string UseClientCertificate(SSL_CTX* context, const std::string& certFile, const std::string& keyFile,
                                 const std::string& keyPassphrase);

}  // namespace vemo
