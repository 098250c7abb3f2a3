/*
 * Drives one non-blocking connection, plain TCP or TLS over it, with every call returning as soon
 * as the socket would block. Open prepares TLS before it creates the socket, then starts the
 * connect; Advance picks up after each readiness event until Handshake reports Ready, and from
 * then on Send and Receive move the bytes. The socket, the TLS context and the TLS session belong
 * to the object, and Close releases them together. wantsWrite_ and writeWantsRead_ carry OpenSSL's
 * last wish to the caller, who picks the socket events to watch from them.
 */
#include "publish/broker_stream.h"

#include "publish/tls_files.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vemo {

namespace {
// Takes the oldest error of OpenSSL's queue, which is usually the cause, and empties the rest.
// SSL_get_error also looks at that queue, so leftovers could make a later call on this thread look
// failed.
std::string TlsError(const char* what) {
  const unsigned long e = ERR_get_error();
  ERR_clear_error();
  if (e == 0) return what;
  char text[256];
  ERR_error_string_n(e, text, sizeof text);
  return std::string(what) + ": " + text;
}

// Only numeric addresses pass, since inet_pton does no name lookup. IPv4 is tried first, and the
// family stored here also decides which kind of socket Open creates.
bool FillAddress(const std::string& address, int port, sockaddr_storage* sa, socklen_t* len) {
  std::memset(sa, 0, sizeof *sa);
  auto* v4 = reinterpret_cast<sockaddr_in*>(sa);
  if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(std::uint16_t(port));
    *len = sizeof *v4;
    return true;
  }
  auto* v6 = reinterpret_cast<sockaddr_in6*>(sa);
  if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(std::uint16_t(port));
    *len = sizeof *v6;
    return true;
  }
  return false;
}
}  // namespace

BrokerStream::~BrokerStream() { Close(); }

// May run at any time and repeatedly: each handle is tested, then reset. SSL_set_fd leaves the
// descriptor with its caller, so SSL_free does not close it and it has to be closed here.
void BrokerStream::Close() {
  if (ssl_) SSL_free(ssl_);
  if (context_) SSL_CTX_free(context_);
  if (fd_ >= 0) ::close(fd_);
  ssl_ = nullptr;
  context_ = nullptr;
  fd_ = -1;
  tcpUp_ = false;
  wantsWrite_ = false;
}

// On failure the context or session may already exist; Open then calls Close, which frees them.
bool BrokerStream::SetUpTls(const Tls& tls, std::string* why) {
  // Without a name the host check would be off: a certificate for any host would do.
  if (tls.serverName.empty()) {
    *why = "TLS needs the broker's name or address to check its certificate";
    return false;
  }
  context_ = SSL_CTX_new(TLS_client_method());
  if (!context_) {
    *why = TlsError("cannot set up TLS");
    return false;
  }
  SSL_CTX_set_min_proto_version(context_, TLS1_2_VERSION);
  // Makes the handshake itself fail on a certificate that does not verify. With neither a CA file
  // nor the system's authorities loaded below, no issuer is known and the verification cannot
  // succeed.
  SSL_CTX_set_verify(context_, SSL_VERIFY_PEER, nullptr);
  if (!tls.caFile.empty() && SSL_CTX_load_verify_locations(context_, tls.caFile.c_str(), nullptr) != 1) {
    *why = TlsError(("cannot read the CA file " + tls.caFile).c_str());
    return false;
  }
  if (tls.systemAuthorities && SSL_CTX_set_default_verify_paths(context_) != 1) {
    *why = TlsError("cannot read the system's certificate authorities");
    return false;
  }
  if (!tls.certFile.empty()) {
    std::string problem = UseClientCertificate(context_, tls.certFile, tls.keyFile, tls.keyPassphrase);
    if (!problem.empty()) {
      *why = problem;
      return false;
    }
  }
  ssl_ = SSL_new(context_);
  // The certificate must be for the broker the settings name, by name or by address.
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
  // Scratch space for the test only: in6_addr is large enough for the result of either family.
  in6_addr probe;
  const bool numeric = ::inet_pton(AF_INET, tls.serverName.c_str(), &probe) == 1 ||
                       ::inet_pton(AF_INET6, tls.serverName.c_str(), &probe) == 1;
  // An address is compared with the certificate's IP entries, not its host names. It is also not
  // sent as the server name in the handshake, because that extension allows only host names.
  if (numeric) {
    X509_VERIFY_PARAM_set1_ip_asc(param, tls.serverName.c_str());
  } else {
    SSL_set_tlsext_host_name(ssl_, tls.serverName.c_str());
    X509_VERIFY_PARAM_set1_host(param, tls.serverName.c_str(), 0);
  }
  if (!tls.alpn.empty()) {
    // The wire form: each name after its length byte.
    std::string protocols(1, char(tls.alpn.size()));
    // For example "mqtt" becomes five bytes: 4, then the four letters.
    protocols += tls.alpn;
    // One length byte can describe at most 255 characters. Unlike most OpenSSL calls,
    // SSL_set_alpn_protos returns 0 on success.
    if (tls.alpn.size() > 255 || SSL_set_alpn_protos(ssl_, reinterpret_cast<const unsigned char*>(protocols.data()),
                                                     unsigned(protocols.size())) != 0) {
      *why = "the protocol name for ALPN cannot be offered: " + tls.alpn;
      return false;
    }
  }
  // Partial writes let SSL_write report what it has sent so far instead of holding out for the
  // whole buffer. The moving buffer lets a retry pass the same bytes from another address, as
  // happens when the caller's string has grown in between; OpenSSL would otherwise refuse the
  // retry.
  SSL_set_mode(ssl_, SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER);
  return true;
}

// Drops any earlier connection first, so one object can serve one attempt after another.
BrokerStream::Step BrokerStream::Open(const std::string& address, int port, const Tls& tls, std::string* why) {
  Close();
  sockaddr_storage sa;
  socklen_t len = 0;
  if (!FillAddress(address, port, &sa, &len)) {
    *why = "not an address: " + address;
    return Step::Failed;
  }
  // Done before the socket exists, so an unreadable certificate or key file fails without
  // contacting the broker.
  if (tls.on && !SetUpTls(tls, why)) {
    Close();
    return Step::Failed;
  }
  fd_ = ::socket(sa.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd_ < 0) {
    *why = std::strerror(errno);
    Close();
    return Step::Failed;
  }
  // Small packets go out at once instead of waiting for the confirmation of earlier data.
  const int one = 1;
  ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&sa), len) == 0) {
    tcpUp_ = true;
    return Handshake(why);
  }
  if (errno != EINPROGRESS) {
    *why = std::strerror(errno);
    Close();
    return Step::Failed;
  }
  // A socket becomes writable when its connect has ended, well or badly, so the caller must watch
  // for room to write before it calls Advance.
  wantsWrite_ = true;
  return Step::Pending;
}

BrokerStream::Step BrokerStream::Advance(std::string* why) {
  if (fd_ < 0) {
    *why = "not connected";
    return Step::Failed;
  }
  if (!tcpUp_) {
    // SO_ERROR holds the outcome of the background connect. It reads 0 for success but also while
    // nothing has been decided, hence the rule to come here only after the socket became ready.
    int error = 0;
    socklen_t len = sizeof error;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len);
    if (error == EINPROGRESS || error == EALREADY) return Step::Pending;
    if (error != 0) {
      *why = std::strerror(error);
      return Step::Failed;
    }
    tcpUp_ = true;
  }
  return Handshake(why);
}

// Called again and again until it stops returning Pending; SSL_connect resumes where it left off.
// Without TLS the stream is Ready as soon as TCP is up.
BrokerStream::Step BrokerStream::Handshake(std::string* why) {
  wantsWrite_ = false;
  if (!ssl_) return Step::Ready;
  // True only on the first pass, when the session has no descriptor yet.
  if (SSL_get_fd(ssl_) != fd_) SSL_set_fd(ssl_, fd_);
  const int rc = SSL_connect(ssl_);
  if (rc == 1) return Step::Ready;
  const int e = SSL_get_error(ssl_, rc);
  if (e == SSL_ERROR_WANT_READ) return Step::Pending;
  if (e == SSL_ERROR_WANT_WRITE) {
    wantsWrite_ = true;
    return Step::Pending;
  }
  // A rejected certificate has its own, clearer reason than the general handshake error. That
  // branch never reaches TlsError, so the error queue is emptied separately below.
  const long verify = SSL_get_verify_result(ssl_);
  *why = verify != X509_V_OK ? std::string("the broker's certificate: ") + X509_verify_cert_error_string(verify)
                             : TlsError("the TLS handshake failed");
  ERR_clear_error();
  return Step::Failed;
}

long BrokerStream::Send(const char* data, std::size_t n, std::string* why) {
  if (n == 0) return 0;
  if (!ssl_) {
    // Without MSG_NOSIGNAL, writing to a connection the broker has closed would raise SIGPIPE and
    // by default end the program; with it, send fails with EPIPE.
    const ssize_t sent = ::send(fd_, data, n, MSG_NOSIGNAL);
    if (sent >= 0) return long(sent);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return 0;
    *why = std::strerror(errno);
    return -1;
  }
  // SSL_write takes an int, so one call offers at most 1 GiB; the caller sends the remainder
  // later.
  const int rc = SSL_write(ssl_, data, int(std::min<std::size_t>(n, 1 << 30)));
  writeWantsRead_ = false;
  if (rc > 0) return rc;
  const int e = SSL_get_error(ssl_, rc);
  // After a 0 the caller must offer the same bytes again, and this flag tells whether to do so
  // after a read or once the socket has room.
  writeWantsRead_ = e == SSL_ERROR_WANT_READ;
  if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) return 0;
  *why = TlsError("TLS write failed");
  return -1;
}

bool BrokerStream::Receive(std::string* in, std::size_t most, std::string* why) {
  char chunk[16384];
  for (std::size_t taken = 0; taken < most;) {
    // With most = 20000 the first pass asks for 16384 bytes and the second for at most 3616. The
    // loop condition keeps this above zero, so a recv result of 0 can only mean that the broker
    // closed.
    const std::size_t want = std::min(sizeof chunk, most - taken);
    if (!ssl_) {
      const ssize_t got = ::recv(fd_, chunk, want, 0);
      if (got > 0) {
        in->append(chunk, std::size_t(got));
        taken += std::size_t(got);
        if (std::size_t(got) < want) return true;  // drained: spare the call that finds nothing
        continue;
      }
      if (got == 0) {
        *why = "the broker closed the connection";
        return false;
      }
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      if (errno == EINTR) continue;
      *why = std::strerror(errno);
      return false;
    }
    // Only the latest read counts: a wish to write left from an earlier call would keep the caller
    // watching for room without need.
    wantsWrite_ = false;
    const int rc = SSL_read(ssl_, chunk, int(want));
    if (rc > 0) {
      in->append(chunk, std::size_t(rc));
      taken += std::size_t(rc);
      continue;
    }
    const int e = SSL_get_error(ssl_, rc);
    if (e == SSL_ERROR_WANT_READ) return true;
    if (e == SSL_ERROR_WANT_WRITE) {
      wantsWrite_ = true;
      return true;
    }
    *why = e == SSL_ERROR_ZERO_RETURN ? "the broker closed the connection" : TlsError("TLS read failed");
    return false;
  }
  return true;
}

}  // namespace vemo
