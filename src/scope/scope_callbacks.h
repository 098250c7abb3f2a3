// Callbacks of the scope panel and of its two big displays.
#pragma once

// Every control callback that the scope panel files name, in one list.
#define VEMO_SCOPE_CONTROL_CALLBACKS(X)                                                   \
  X(CBF_ButtonSend) X(CBF_ButtonGet) X(CBF_SelectRAM) X(CBF_SelectEEPROM) X(CBF_SelectFILE) \
  X(CBF_ParaVisible) X(CBF_SelectSource) X(CBF_Evalmode) X(CBF_ExternTeach)                 \
  X(CBF_EditTrigger) X(CBF_EditPmode) X(CBF_ProfileBegEnd) X(CBF_AnaOutBegEnd)              \
  X(CBF_ButtonGo) X(CBF_ButtonStop) X(CBF_ButtonProfile)                                    \
  X(CBF_GraphRaw1) X(CBF_GraphNormInt) X(CBF_GraphGF) X(CBF_GraphProfile)                   \
  X(CBF_DispGF) X(CBF_DispVec) X(CBF_DispGFBig) X(CBF_DispVecBig)                           \
  X(CBF_ButtonTeachDataTo) X(CBF_ButtonResetTable) X(CBF_EditMaxNo)                         \
  X(CBF_EditDigitalOutmode) X(CBF_EditBias) X(CBF_EditStTrsh) X(CBF_EditAverage)            \
  X(CBF_EditIntlim) X(CBF_EditHold) X(CBF_EditNo) X(CBF_RadioInc) X(CBF_SlidePower)         \
  X(CBF_DispNorm) X(CBF_DispINT) X(CBF_DispChRef) X(CBF_DispChDir) X(CBF_DispChDif)         \
  X(CBF_DispPP) X(CBF_BarChRef) X(CBF_BarChDir) X(CBF_BarChDif) X(CBF_DispStatus)

namespace vemo {

#define VEMO_DECLARE_CONTROL_CALLBACK(name) \
  int name(int panel, int control, int event, void* callbackData, int eventData1, int eventData2);
VEMO_SCOPE_CONTROL_CALLBACKS(VEMO_DECLARE_CONTROL_CALLBACK)
#undef VEMO_DECLARE_CONTROL_CALLBACK

// Closing the scope ends its live loop, returns to the main window and drops its TCP link.
int CBF_PARAP(int panel, int event, void* callbackData, int eventData1, int eventData2);
// The big displays hide on a right click or when closed.
int CBF_GFPANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);
int CBF_VECPANEL(int panel, int event, void* callbackData, int eventData1, int eventData2);

// Registers every name above with the run-time, before the panels load.
void RegisterScopeCallbacks();

}  // namespace vemo
