// The connection panel: interface, COM port, server address and port of the scope's
// sensor; try, accept, discard; the sensor ID; the address history file.
#pragma once

#include <cstdint>
#include <string>

namespace vemo {

// The settings shown when the panel was last opened (or last tried before a time-out).
extern std::uint16_t comprotocolold, comportold;
extern std::string ipBufOld, portNumStrOld;

// The status lines of the scope and of the connection panel.
void ShowScopeStatus(const std::string& text);
void InitConnectPanel();
void TryToConnect();
// The scope's connection check: the version answer, then the parameters.
void CheckComLine();

int CBF_ButtonConnect(int panel, int control, int event, void*, int, int);
int CBF_EditCommunicationProtocol(int panel, int control, int event, void*, int, int);
int CBF_EditSelectComPort(int panel, int control, int event, void*, int, int);
int CBF_StringIpAdress(int panel, int control, int event, void*, int, int);
int CBF_StringPortNumber(int panel, int control, int event, void*, int, int);
int CBF_ButtonTryToConnect(int panel, int control, int event, void*, int, int);
int CBF_ButtonAccept(int panel, int control, int event, void*, int, int);
int CBF_ButtonDiscard(int panel, int control, int event, void*, int, int);
int CBF_EditID(int panel, int control, int event, void*, int, int);
int CBF_INTERFACEP(int panel, int event, void*, int, int);

}  // namespace vemo
