// A non-blocking byte stream to the broker over TCP, optionally in TLS: connecting, the
// handshake and every read and write go as far as they can and return, so the caller can
// drive it from socket readiness and never wait.
#pragma once

#include <cstddef>
#include <string>

typedef struct ssl_st SSL;
typedef struct ssl_ctx_st SSL_CTX;

namespace vemo {

class BrokerStream {
 public:
  struct Tls {
    bool on = false;
    std::string caFile;              // the authority that signed the broker's certificate; may be empty
    bool systemAuthorities = false;  // the system's store of authorities, with or without caFile
    std::string serverName;          // the name (or address) the certificate must be for; never empty
    std::string certFile;            // the station's own certificate (PEM, may hold its chain); empty: none
    std::string keyFile;             // its private key (PEM); empty: in certFile
    std::string keyPassphrase;
    std::string alpn;  // a protocol name offered in the handshake; empty: none
  };
  enum class Step { Pending, Ready, Failed };

  BrokerStream() = default;
  ~BrokerStream();
  BrokerStream(const BrokerStream&) = delete;
  BrokerStream& operator=(const BrokerStream&) = delete;

  // Starts connecting to a numeric address. Failed, with *why, when it cannot even start.
  Step Open(const std::string& address, int port, const Tls& tls, std::string* why);
  // Goes on connecting (TCP, then the TLS handshake) after the socket became ready.
  Step Advance(std::string* why);
  int Socket() const { return fd_; }
  // True while the stream waits for room to write (connecting, or TLS needing to write).
  bool WantsWrite() const { return wantsWrite_; }
  // True while a TLS write waits for the broker's data (a renegotiation): the socket's room
  // will not help it, the next read will.
  bool WriteWantsRead() const { return writeWantsRead_; }

  // Writes what the socket takes now of [data, data + n): the number of bytes taken (0 when
  // it is full), or -1 with *why when the connection broke.
  long Send(const char* data, std::size_t n, std::string* why);
  // Appends what has arrived to *in, at most `most` bytes (more waits for the next call).
  // False with *why when the broker closed the connection or it broke.
  bool Receive(std::string* in, std::size_t most, std::string* why);

 private:
  Step Handshake(std::string* why);
  bool SetUpTls(const Tls& tls, std::string* why);
  void Close();

  int fd_ = -1;
  SSL_CTX* context_ = nullptr;
  SSL* ssl_ = nullptr;
  bool tcpUp_ = false;
  bool wantsWrite_ = false;
  bool writeWantsRead_ = false;
};

}  // namespace vemo
