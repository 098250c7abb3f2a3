/*
 * Runs a TLS client over a socket that stays the caller's. Start() builds a context from the
 * settings, sets whom the certificate must name and drives the handshake with poll() until it is
 * done, fails or runs out of time. Write() and Read() then pass OpenSSL's answers through
 * Result(), which puts them into the terms of send and recv. Both need a Start() that returned "",
 * as ssl_ is null before it and after End().
 */
#include "historian/tls_channel.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>

#include <cerrno>
#include <chrono>

namespace vemo::historian {

namespace {
// Takes the oldest queued error and empties the queue: SSL_get_error() looks at it too, and a
// leftover would make a later call look failed.
std::string OpenSslError(const std::string& what) {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (!e) return what;
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return what + ": " + text;
}

bool IsAddress(const std::string& host) {
  unsigned char buffer[16];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 || inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

// A key locked with a pass phrase is refused at once: a service has no one to type it.
int NoPassphrase(char*, int, int, void*) { return 0; }
}  // namespace

std::string TlsChannel::Start(int fd, const TlsSettings& settings, const std::string& host, int timeoutMs) {
  End();
  context_ = SSL_CTX_new(TLS_client_method());
  if (!context_) return OpenSslError("no TLS context");
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_passwd_cb(context_, NoPassphrase);
  const bool authorities = settings.caFile.empty()
                               ? SSL_CTX_set_default_verify_paths(context_) == 1
                               : SSL_CTX_load_verify_locations(context_, settings.caFile.c_str(), nullptr) == 1;
  std::string why;
  if (!authorities) {
    why = OpenSslError("the authority " + (settings.caFile.empty() ? "of the system" : settings.caFile) +
                       " cannot be read");
  } else if (!settings.certFile.empty() &&
             (SSL_CTX_use_certificate_chain_file(context_, settings.certFile.c_str()) != 1 ||
              SSL_CTX_use_PrivateKey_file(context_, (settings.keyFile.empty() ? settings.certFile : settings.keyFile).c_str(),
                                          SSL_FILETYPE_PEM) != 1 ||
              SSL_CTX_check_private_key(context_) != 1)) {
    why = OpenSslError("the client certificate " + settings.certFile + " or its key cannot be used");
  }
  if (!why.empty()) {
    End();
    return why;
  }
  ssl_ = SSL_new(context_);
  SSL_set_fd(ssl_, fd);
  X509_VERIFY_PARAM* check = SSL_get0_param(ssl_);
  // Set before SSL_connect(), which applies these checks in the handshake. An address is compared
  // with the certificate's IP entries and is not sent as the server name, a field for host names
  // only.
  if (IsAddress(host)) {
    X509_VERIFY_PARAM_set1_ip_asc(check, host.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, host.c_str());
    X509_VERIFY_PARAM_set_hostflags(check, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    X509_VERIFY_PARAM_set1_host(check, host.c_str(), 0);
  }
  using Clock = std::chrono::steady_clock;
  // One deadline for all rounds: each poll waits only for the time left, so a slow broker cannot
  // stretch the handshake.
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    const int r = SSL_connect(ssl_);
    if (r == 1) return "";
    const int e = SSL_get_error(ssl_, r);
    if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count());
      pollfd p{fd, short(e == SSL_ERROR_WANT_READ ? POLLIN : POLLOUT), 0};
      if (left > 0 && ::poll(&p, 1, left) >= 0) continue;
      why = "the broker did not finish the TLS handshake within " + std::to_string(timeoutMs / 1000) + " s";
    } else {
      // Read before End() frees ssl_. A refused certificate has its reason here; with X509_V_OK
      // the cause is looked for in OpenSSL's queue.
      const long verified = SSL_get_verify_result(ssl_);
      why = verified != X509_V_OK ? std::string("the broker's certificate is not trusted: ") +
                                        X509_verify_cert_error_string(verified)
                                  : OpenSslError("the TLS handshake failed");
    }
    End();
    return why;
  }
}

ssize_t TlsChannel::Result(int n, std::string* why) {
  if (n > 0) return n;
  // Asked before OpenSslError(), which empties the queue this call looks at.
  const int e = SSL_get_error(ssl_, n);
  if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
    errno = EAGAIN;
    return -1;
  }
  if (e == SSL_ERROR_ZERO_RETURN) return 0;
  *why = OpenSslError("the TLS connection ended");
  // Set last, so that no call before it and no old EAGAIN decides what the caller sees.
  errno = EPROTO;
  return -1;
}

// Start() sets no partial or moving write mode: a success has taken all of data, and after EAGAIN
// the same buffer and size must be passed again.
ssize_t TlsChannel::Write(const char* data, std::size_t size, std::string* why) {
  return Result(SSL_write(ssl_, data, int(size)), why);
}

ssize_t TlsChannel::Read(char* data, std::size_t size, std::string* why) {
  return Result(SSL_read(ssl_, data, int(size)), why);
}

// poll() sees the socket only: of a 500-byte record read with a 100-byte buffer, 400 bytes wait in
// OpenSSL while the socket may stay silent.
bool TlsChannel::pending() const { return ssl_ && SSL_pending(ssl_) > 0; }

// Nulling both makes a repeated End() do nothing: the destructor calls it even after a failed
// Start() has.
void TlsChannel::End() {
  if (ssl_) SSL_free(ssl_);
  if (context_) SSL_CTX_free(context_);
  ssl_ = nullptr;
  context_ = nullptr;
}

}  // namespace vemo::historian
