// The scope's parameters in a text file: the 140 block words, in block order.
#pragma once

namespace vemo {

// true when the file was written (or read and taken); false when cancelled or refused.
bool SendParaToFile();
bool ReadParaFromFile();

}  // namespace vemo
