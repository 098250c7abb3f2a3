// Right-click help texts, one table keyed by callback name. `\n` in a text is a line feed;
// leading and trailing blanks are part of the text.
#include "scope/help_texts.h"

#include <iterator>
#include <utility>

#include "platform/dialogs.h"
#include "platform/ui_runtime.h"

namespace vemo {

namespace {
// One row of the help table. Both pointers refer to string literals, so a row owns nothing and
// stays valid until the program ends. A new row needs no other edit here: registration and lookup
// both walk the whole table. Mind the comma between name and text: without it the two literals
// join into one, text becomes null, and ShowHelp would read through a null pointer.
struct HelpEntry {
  // The key for the lookup and also the name given to RegisterCtrlCallback, so it must match the
  // name used elsewhere letter for letter, including spellings such as CBF_StringIpAdress. Keep it
  // unique: HelpTextOf stops at the first match, and the text of a second row with the same name
  // would never be shown.
  const char* callback;
  // Must not be null, since ShowHelp looks at its first character without a test. Texts need not
  // be unique: CBF_SelectRAM, CBF_SelectEEPROM and CBF_SelectFILE carry the same one.
  const char* text;
};

// clang-format off
const HelpEntry kHelp[] = {
    // Scope panel.
    {"CBF_ButtonSend",
     " All the parameters of the PC-User-Interface are transferred to the sensor or to a selectable file. \n The target of the parameter transfer is determined by the select button (RAM, EEPROM, FILE). \n Shortcut Key: F9. "},
    {"CBF_ButtonGet",
     " Sensor or file parameters are transferred to the PC-User-Interface. \n The source of the parameter transfer is determined by the select button (RAM, EEPROM, FILE). \n Shortcut Key: F10. "},
    {"CBF_ButtonGo",
     " Starts data transfer (CH_REF, CH_DIR, CH_DIF, NORM, INT, V-No:) from sensor to PC. \n The data are shown in the displays, bars and in the graph.\n Shortcut Key: F11. "},
    {"CBF_ButtonStop",
     " Stops data transfer from sensor to PC.\n Shortcut Key: F12. "},
    {"CBF_ButtonProfile",
     " Get Profile, of whole piece. "},
    {"CBF_SelectRAM",
     " Select the source respectively the target for the parameter transfer."},
    {"CBF_SelectEEPROM",
     " Select the source respectively the target for the parameter transfer."},
    {"CBF_SelectFILE",
     " Select the source respectively the target for the parameter transfer."},
    {"CBF_ParaVisible",
     " Hide or show the TEACH TABLE."},
    {"CBF_SelectSource",
     " Select a signal to be displayed in the graph."},
    {"CBF_Evalmode",
     "See Manual."},
    {"CBF_ExternTeach",
     "See Manual."},
    {"CBF_EditBias",
     "Bias for gloss factor. \n Sensor can be calibrated to another system (See Manual). \n OFF: GF = GF without Bias. \n ON : GF = GF add with calibrated value of calculated bias. \n ATTENTION! BIAS only works within GF=0 and GF=100."},
    {"CBF_EditStTrsh",
     " The sensor will be triggered internally, when CH_DIR \n goes higher than self trigger threshold (ST TRSH) \n and TRIGGER=SELF is selected."},
    {"CBF_ProfileBegEnd",
     " Select the profile range in [%], when \n TRIGGER=SELF or TRIGGER=EXT3. \n Push PROFILE to show the result."},
    {"CBF_ButtonResetTable",
     " Reset the TEACH TABLE. \n All cells are set to 1."},
    {"CBF_ButtonTeachDataTo",
     " Current measured values are assigned to the \n TEACH TABLE row selected in the No.: function field."},
    {"CBF_EditMaxNo",
     " Select the number of vectors in the TEACH TABLE to be checked (beginning from row 0). \n Aktive rows are labelled green, inaktive are labelled red. \n If OUTMODE = BINARY the maximum number of vectors to be checked is 31. \n If OUTMODE = DIRECT HI or DIRECT LO the maximum number of vectors is 5."},
    {"CBF_EditDigitalOutmode",
     " Select how to control the 5 digital outputs. \n BINARY   : If a vector (row 0-30 in the TEACH TABLE) is detected, \n            this vector is displayed in V-No: and is set binary to the digital outputs (OUT0-OUT4). \n DIRECT LO: The maximum number of vectors to be taught is 5. \n            If a vector (row 0-4 in the TEACH TABLE) is detected, \n            the special digital output is set to LO, all others are HI. \n DIRECT HI: The maximum number of vectors to be taught is 5. \n            If a vector (row 0-4 in the TEACH TABLE) is detected, \n            the special digital output is set to HI, all others are LO. \n If no vector is detected, V-No: is 255."},
    {"CBF_AnaOutBegEnd",
     " Select how to control the analog outputs. \n Current output goes from 4mA to 20mA in the selected range. \n Voltage output goes from 0V to 10V in the selected range."},
    {"CBF_EditPmode",
     " Select the operating mode of automatic power correction at the transmitter unit. \n STAT: Transmitter power is constantly kept at the POWER-SLIDER value. \n DYN : Transmitter power is dynamically tuned in accordance with the amount of radiation that \n       is diffusely reflected from the target. Sensor should not exceed the dynamic range."},
    {"CBF_EditAverage",
     " Select the number of scanning values (measurement values) over which the raw signal is averaged."},
    {"CBF_EditTrigger",
     " Select the trigger mode for the sensor. \n CONT: Continuous evaluation (no trigger event required). \n SELF: Self Trigger, when CH_DIR goes higher than ST TRSH -->internal trigger. \n Average will be calculated dynamically, dependent on the high time of internal trigger. \n Evaluation will be done when internal trigger goes low. \n The detected row (vector) will be hold at the output. \n EXT1: Evaluation will be done during external trigger (IN0) is high. \n When external trigger goes low, the last detected row (vector) will be hold at the output. \n EXT2: Evaluation will be done during external trigger (IN0) is high. \n When exernal trigger goes low, fail condition is output. \n EXT3: Average will be calculated dynamically, dependent on the high time of the external trigger (IN0). \n Evaluation will be done when external trigger (IN0) goes low. \n The detected row (vector) will be hold at the output. \n EXT4: Transmitter is aktiv when trigger (IN0) is high."},
    {"CBF_EditIntlim",
     " Select an intensity limit. \n Evaluation is stopped, if the current intensity INT falls below this limit. \n ERROR STATE is output (V-No: = 255)."},
    {"CBF_EditHold",
     " Select the minimum pulse length when a digital output changes."},
    {"CBF_EditNo",
     " Select the current number of a row in the TEACH TABLE for TEACH DATA TO."},
    {"CBF_RadioInc",
     " Auto increment of Edit Field No.:"},
    {"CBF_SlidePower",
     " Select the intensity of the transmitter LED. \n 0 = no intensity,  1000 = full intensity."},
    {"CBF_DispNorm",
     " Displays the calculated norm value. \n Formula for calculation: NORM = (CH_DIR*1000)/(CH_DIR+CH_DIF)."},
    {"CBF_DispINT",
     " Displays the intensity arriving at the receivers. \n Formula for calculation: INT = (CH_DIR+CH_DIF)/2."},
    {"CBF_DispChRef",
     " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. "},
    {"CBF_DispChDif",
     " Displays the current intensity of CH_REF, CH_DIR, CH_DIF. "},
    {"CBF_DispChDir",
     " Displays the RAW value of the direct reflection channel. \n Raw value must be within 3250 and 3750 for calibration."},
    {"CBF_DispVec",
     " Displays the currently detected vector number \n in accordance with the row in the TEACH TABLE."},
    {"CBF_DispPP",
     " Displays the peak to peak value of the current profile."},
    {"CBF_DispGF",
     " Displays the current gloss factor. \n Double click opens a big display. \n Close the big display with a right mouse click."},
    {"CBF_BarChRef",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {"CBF_BarChDir",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {"CBF_BarChDif",
     " Displays the RAW values of CH_REF, CH_DIR  and CH_DIF."},
    {"CBF_DispStatus",
     " Displays serial interface status messages."},
    {"CBF_GraphRaw1",
     " Displays a signal selected with SOURCE."},
    {"CBF_GraphNormInt",
     " Displays a signal selected with SOURCE."},
    {"CBF_GraphGF",
     " Displays the GLOSSY FACTOR. \n Left mouse double click on the Y-AXIS starts an auto zoom. \n Left mouse click scales the Y-AXIS fix."},
    {"CBF_GraphProfile",
     " Displays the current profile of the last piece.\n Left mouse double click starts an auto zoom of X and Y Axis. \n Left mouse click scales the AXIS fix."},
    {"CBF_ButtonCalibrate",
     " Button to calibrate the sensor "},
    // Connection panel.
    {"CBF_ButtonConnect",
     " Open a panel to select an interface protocol."},
    {"CBF_EditCommunicationProtocol",
     " Select RS232 or TCP/IP Interface. "},
    {"CBF_EditSelectComPort",
     " Select a serial COM-PORT."},
    {"CBF_StringIpAdress",
     " Select a Server by name or IP address."},
    {"CBF_StringPortNumber",
     " Select a port number."},
    {"CBF_ButtonTryToConnect",
     " Try to connect sensor."},
    {"CBF_ButtonAccept",
     " Accept settings and close panel."},
    {"CBF_ButtonDiscard",
     " Return to main panel with old settings."},
    {"CBF_EditID",
     " Insert sensor identification. \n This ID will be displayed in some panels of the software."},
    // Connection-set panel.
    {"CBF_EditConfComProtocol",
     " Select RS232 or TCP/IP Interface. "},
    {"CBF_EditSelectConfComPort",
     " Select a serial COM-PORT."},
    {"CBF_StringConfIpAdress",
     " Select a Server by name or IP address."},
    {"CBF_StringConfPortNumber",
     " Select a port number."},
    {"CBF_ButtonConfTryToConnect",
     " Try to connect sensor."},
    {"CBF_ButtonAssignConSetToSensor",
     " Accept settings and close panel."},
};
// clang-format on

// A callback that only gives the help of help entry I.
template <std::size_t I>
int HelpOnly(int, int, int event, void*, int, int) {
  // The callback's arguments do not tell which row it serves, so the row number is part of the
  // function itself: HelpOnly<0> stands for CBF_ButtonSend, HelpOnly<1> for CBF_ButtonGet, and so
  // on. Events other than a right click are ignored. The name is handed on instead of the text, so
  // that ShowHelp can still choose the title by name.
  if (event == EVENT_RIGHT_CLICK) ShowHelp(kHelp[I].callback);
  return 0;
}

// Expands to one registration per row, from first to last, because a fold over the comma operator
// runs left to right. For the indices 0, 1 and 2 it would register kHelp[0].callback with
// HelpOnly<0>, then row 1 with HelpOnly<1>, then row 2 with HelpOnly<2>. A run-time loop could not
// do this, as the template argument must be known at compile time.
template <std::size_t... I>
void RegisterHelpOnly(std::index_sequence<I...>) {
  (RegisterCtrlCallback(kHelp[I].callback, HelpOnly<I>), ...);
}
}  // namespace

// The sequence runs from 0 to the number of rows minus 1, so HelpOnly cannot be made for a row
// outside the table. The count comes from the array's type; kHelp must therefore stay a real
// array, as std::size does not accept a plain pointer.
void RegisterHelpCallbacks() { RegisterHelpOnly(std::make_index_sequence<std::size(kHelp)>()); }

// Searches the rows from the top. The result points to a literal, so the caller must not free it
// and may keep it. A name without a row gets a literal too, never null, which lets ShowHelp look
// at the first character straight away. The name itself must not be passed as a null pointer,
// because a std::string is built from it.
const char* HelpTextOf(const std::string& callbackName) {
  // Compares characters, not addresses, since one side is a std::string; upper and lower case
  // count as different, and a part of a name does not match.
  for (const HelpEntry& h : kHelp)
    if (callbackName == h.callback) return h.text;
  return "";
}

void ShowHelp(const std::string& callbackName) {
  const char* text = HelpTextOf(callbackName);
  // Covers a name without help and a row whose text is empty with the same test, so ShowHelp can
  // be called for any callback name. A text of one blank would still open a message.
  if (*text == '\0') return;
  // The title depends on the name alone: CBF_DispGF gets "Info", while its neighbour CBF_DispPP
  // and all other names get "INFO!". Renaming that callback in the table means changing it here
  // too, or its title silently becomes the general one.
  MessagePopup(callbackName == "CBF_DispGF" ? "Info" : "INFO!", text);
}

}  // namespace vemo
