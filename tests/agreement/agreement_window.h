// The window an agreement case draws on, made alike on our layer and on the platform.
#pragma once

#include "platform/windows_api.h"

// Its outer rectangle, asked for at creation.
constexpr int AgreementWindowX = 40;
constexpr int AgreementWindowY = 40;
constexpr int AgreementWindowWidth = 240;
constexpr int AgreementWindowHeight = 180;

// A framed window (WS_OVERLAPPEDWINDOW) of that rectangle with the title, shown when asked; NULL, the
// reason reported as a test failure, when it cannot be made.
HWND OpenAgreementWindow(const wchar_t* title, bool show);
