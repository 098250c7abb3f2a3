// The scope's parameters in a text file: the 140 block words, in block order.
#pragma once

namespace vemo {

void SendParaToFile();
void ReadParaFromFile();

}  // namespace vemo
