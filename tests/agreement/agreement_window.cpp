/*
 * Turns the header's fixed rectangle and the caller's title into one request for the draw-window
 * tool.
 */
#include "tests/agreement/agreement_window.h"

#include <gtest/gtest.h>

#include <string>

#include "tools/draw_window/draw_window.h"

HWND OpenAgreementWindow(const wchar_t* title, bool show) {
  DrawWindowRequest request;
  request.className = L"BrevandilAgreementWindow";
  request.title = title;
  request.style = WS_OVERLAPPEDWINDOW;
  request.x = AgreementWindowX;
  request.y = AgreementWindowY;
  request.width = AgreementWindowWidth;
  request.height = AgreementWindowHeight;
  request.show = show;
  std::string error;
  const HWND window = OpenDrawWindow(request, &error);
  // Not ASSERT_NE, whose bare return needs a void function; the fixtures' SetUp stops on NULL
  // instead.
  EXPECT_NE(window, nullptr) << error;
  return window;
}
