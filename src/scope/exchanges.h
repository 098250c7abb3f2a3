// The scope's command exchanges with its sensor (slot 0).
#pragma once

#include <cstdint>

namespace vemo {

extern std::uint16_t target;  // RAM, EEPROM or DATFILE
constexpr int RAM = 1;
constexpr int EEPROM = 2;
constexpr int DATFILE = 3;

// Set by a time-out, cleared by a successful connection check: ACCEPT on the connection
// panel stays dimmed meanwhile.
extern std::uint16_t acceptHeldByTimeout;

extern double profileBuf[150];
extern std::uint16_t maxprof, minprof, anzprof;

// Scope operations that talk to the sensor and are running now; they run inside callbacks
// and may have others nested in their waits. One is counted while an object lives.
extern int scopeOperationsRunning;
struct ScopeOperation {
  ScopeOperation() { ++scopeOperationsRunning; }
  ~ScopeOperation() { --scopeOperationsRunning; }
  ScopeOperation(const ScopeOperation&) = delete;
  ScopeOperation& operator=(const ScopeOperation&) = delete;
};

void SendPara();
void GetPara();
void GetData();
void GetProfile();
void Befehl3plus4();
// The time-out shown on the scope (the exchanges' time-out hook): TIMEOUT in the status
// lines and the connection panel with ACCEPT dimmed; nothing once the scope is closed.
void SetPopupTimeout();

}  // namespace vemo
