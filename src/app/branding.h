// The branding strip of the scope panel: background, logo and text lines.
#pragma once

namespace vemo {

// The branding entry the installation chooses with the setting "Branding = n" in
// Installation.ini (0 to 11); 0 without the setting. A value that is not an entry is
// reported on stderr and 0 applies.
int InstalledBranding();
// Applies branding `index` (0 to 11); any other index does nothing.
void ShowLogo(int index);
void ShowInfoText1(int textId, const char* text, int left, int top, int pointSize);
void ShowInfoText2(int textId, const char* text, int left, int top, int pointSize);
void ShowInfoText3(int textId, const char* text, int left, int top, int pointSize);

}  // namespace vemo
