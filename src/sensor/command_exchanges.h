// The command exchanges of slot 0 (scope and calibration): a frame out, its answer or echo
// in. A time-out is reported through a hook (the scope's time-out popup, registered at
// start), so that whoever runs an exchange shows it the same way.
#pragma once

#include <cstdint>

namespace vemo {

// Called after an exchange found no (or a wrong) answer; scopePolling and comecho are 0 by then.
using ExchangeTimeoutHook = void (*)();
void SetExchangeTimeoutHook(ExchangeTimeoutHook hook);
void ExchangeTimedOut();

// Called after live values were fetched, whoever fetched them (a second display of them).
using LiveValuesHook = void (*)();
void SetLiveValuesHook(LiveValuesHook hook);
// Called when the buttons that start an exchange are dimmed or undimmed, so that the
// panels of every subsystem that can start one follow.
using ExchangeButtonsHook = void (*)(int dimmed);
void SetExchangeButtonsHook(ExchangeButtonsHook hook);
void NotifyExchangeButtons(int dimmed);

// The frame in szWriteBuf out on slot 0 and its answer into szReadBuf (bytesToRead = 0
// when whole).
void GetDataFrame();
// Builds the frame of `ord`, writes it on slot 0 and compares the echo's first `words` words
// (sync word excepted) with the frame's: comecho = 1 when equal, else the time-out is
// reported (also when the frame did not go out whole).
void WriteFrameAndCheckEcho(std::uint16_t ord, std::uint16_t index, int words);
// One data exchange into the live values; false (and the time-out reported) when no answer.
bool FetchLiveValues();

// The sixteen working parameters to the sensor's RAM (order 1), without the teach table
// and without storing to the EEPROM; the echo checked as by WriteFrameAndCheckEcho.
void SendCalibPara();

}  // namespace vemo
