/*
 * Converts between the raw words of pp and databuf and the working variables. kParams fixes the
 * order of the sixteen parameters in both directions, while the teach table cttDouble is scaled by
 * evalmode, which therefore has to be right before rows are converted. CopyPPtoVars reads a
 * sensor's answer, CopyFileParatoVars the plain block without sync and order words.
 */
#include "sensor/parameter_block.h"

#include <cmath>

#include "sensor/frame_codec.h"

namespace vemo {

std::uint16_t power, pmod, average, evalmode, hold, intlim, maxno, digitalout, trigger, extteach, anaoutbeg, anaoutend,
    bias, sttrsh, profilbeg, profilend;
double cttDouble[31][4];

std::uint16_t dataChRef, dataChDir, dataChDif, dataNorm, dataInt, dataGf, dataVec, dataTemp, dataGfRaw, dataPP;
double dataGfDouble, dataGfRawDouble, dataPPDouble;

namespace {
// The position here is the word's position in the block; moving an entry changes what is sent and
// how answers and files are read.
std::uint16_t* const kParams[16] = {&power, &pmod,       &average,   &evalmode, &hold,      &intlim,
                                    &maxno, &digitalout, &trigger,   &extteach, &anaoutbeg, &anaoutend,
                                    &bias,  &sttrsh,     &profilbeg, &profilend};

void WordsToParams(const std::uint16_t* words) {
  for (int k = 0; k < 16; ++k) *kParams[k] = words[k];
  // maxno is capped on the way in; the other fifteen are taken as they come.
  if (maxno > kMaxTeachRows) maxno = kMaxTeachRows;
}

// One table row from four block words, scaled by the evaluation mode as it stands.
void WordsToRow(int r, const std::uint16_t* words) {
  for (int k = 0; k < 4; ++k) {
    // The word 235 becomes 235 in mode 0 and 23.5 in mode 1; any other mode leaves the row
    // unchanged.
    if (evalmode == 0)
      cttDouble[r][k] = words[k];
    else if (evalmode == 1)
      cttDouble[r][k] = words[k] / 10.0;
  }
}
}  // namespace

// Cuts the fraction and keeps the low 16 bits: 12.9 gives 12, -1 gives 65535, 70000 gives 4464.
// The limits come before the cast because converting a double beyond the range of long long is
// undefined.
std::uint16_t ToWord(double v) {
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  if (t >= 9.0e18 || t <= -9.0e18) return 0;
  return static_cast<std::uint16_t>(static_cast<long long>(t));
}

void CopyParamsToPP() {
  for (int k = 0; k < 16; ++k) pp[k] = *kParams[k];
}

void CopyVarsToPP() {
  CopyParamsToPP();
  // In any other mode the parameters are already copied, but the table words in pp stay as they
  // were.
  if (evalmode != 0 && evalmode != 1) return;
  const double scale = evalmode == 1 ? 10.0 : 1.0;
  for (int r = 0; r < 31; ++r)
    for (int k = 0; k < 4; ++k) pp[16 + 4 * r + k] = ToWord(cttDouble[r][k] * scale);
}

void CopyPPtoVars() {
  if (pp[0] != 0x00AA) return;
  if (pp[1] == ORD_READ_PARA) {
    WordsToParams(&pp[2]);
  } else if (pp[1] == ORD_READ_ROW) {
    // The table has 31 rows; an answer for any other row is not taken.
    const int r = pp[2];
    if (r < 31) WordsToRow(r, &pp[3]);
  }
}

void CopyFileParatoVars() {
  // Parameters go first, since WordsToRow scales by the evalmode they bring.
  WordsToParams(pp);
  for (int r = 0; r < 31; ++r) WordsToRow(r, &pp[16 + 4 * r]);
}

void CopyDatatoVars() {
  std::uint16_t* const live[10] = {&dataChRef, &dataChDir, &dataChDif, &dataNorm,  &dataInt,
                                   &dataGf,    &dataVec,   &dataTemp,  &dataGfRaw, &dataPP};
  // Words 0 and 1 of the answer are sync and order, so the values begin at word 2.
  for (int k = 0; k < 10; ++k) *live[k] = databuf[2 + k];
  // These three arrive in tenths: 1234 becomes 123.4.
  dataGfDouble = dataGf / 10.0;
  dataGfRawDouble = dataGfRaw / 10.0;
  dataPPDouble = dataPP / 10.0;
}

}  // namespace vemo
