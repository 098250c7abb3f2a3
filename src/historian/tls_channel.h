// TLS over a connected, non-blocking socket, for the historian's and the plant view's link
// to a broker that a plant secures: the broker's certificate checked against the plant's
// authority (or the system's) and its name or address, TLS 1.2 at least, and a client
// certificate where the broker asks for one. Plain C++ over OpenSSL.
#pragma once

#include <sys/types.h>

#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace vemo::historian {

struct TlsSettings {
  bool on = false;
  std::string caFile;      // the plant's authority (PEM); empty: the system's authorities
  std::string certFile;    // this client's certificate chain (PEM); empty: none
  std::string keyFile;     // its key (PEM, not locked with a pass phrase)
};

class TlsChannel {
 public:
  TlsChannel() = default;
  ~TlsChannel() { End(); }
  TlsChannel(const TlsChannel&) = delete;
  TlsChannel& operator=(const TlsChannel&) = delete;

  // The handshake over fd with `host` (a name or an address, as the certificate must
  // name it), within timeoutMs; "" or why not (then ended).
  std::string Start(int fd, const TlsSettings& settings, const std::string& host, int timeoutMs);
  bool on() const { return ssl_ != nullptr; }
  // As send and recv on a non-blocking socket: bytes moved; 0 when the broker closed the
  // connection (Read); -1 with errno EAGAIN when it has to wait, else -1 and *why.
  ssize_t Write(const char* data, std::size_t size, std::string* why);
  ssize_t Read(char* data, std::size_t size, std::string* why);
  // Bytes already decrypted, to be read without waiting for the socket.
  bool pending() const;
  void End();

 private:
  ssize_t Result(int n, std::string* why);

  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
};

}  // namespace vemo::historian
