// The sensor's configuration as 140 words (16 parameters and a teach table of 31 rows
// of 4 values) and the PC's working copy of it; the live values of a data answer.
#pragma once

#include <cstdint>

namespace vemo {

// Working parameters, in the order of block words 0 to 15.
extern std::uint16_t power, pmod, average, evalmode, hold, intlim, maxno, digitalout, trigger, extteach, anaoutbeg,
    anaoutend, bias, sttrsh, profilbeg, profilend;
// Teach table; in GF evaluation the block carries ten times the value.
extern double cttDouble[31][4];

// Live values of the last data answer.
extern std::uint16_t dataChRef, dataChDir, dataChDif, dataNorm, dataInt, dataGf, dataVec, dataTemp, dataGfRaw, dataPP;
extern double dataGfDouble, dataGfRawDouble, dataPPDouble;

constexpr std::uint16_t kMaxTeachRows = 31;

// The sixteen working parameters -> pp[0..15]; the teach table is left alone.
void CopyParamsToPP();
// Working variables and teach table -> pp[0..139].
void CopyVarsToPP();
// A parameter or teach-row answer in pp[0..17] -> working variables or one table row.
void CopyPPtoVars();
// pp[0..139] as read from a parameter file -> working variables and table.
void CopyFileParatoVars();
// databuf[2..11] -> live values.
void CopyDatatoVars();

// Double to protocol word: truncated toward zero, low 16 bits kept.
std::uint16_t ToWord(double v);

}  // namespace vemo
