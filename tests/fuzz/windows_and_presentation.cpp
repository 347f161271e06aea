// Call generators for everything about windows and what they show: the fake bridge's windows opened,
// resized and closed, and Present with what it must hand to the window bridge. The one file of the
// harness that knows the window bridge.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/window_bridge.h"
#include "tests/d3d9/fake_window_bridge.h"
#include "tests/fuzz/call_generators.h"
#include "tests/fuzz/harness_rules.h"

namespace device_harness {

bool WindowClientSize(HWND window, int* width, int* height) { return window_bridge::ClientSize(window, width, height); }

void ForgetWindowsAndPictures() { fake_bridge::Reset(); }

// The first eight sides are ordinary ones. A quarter of the draws range over all twelve, so zero,
// negative and oversized sides turn up in about one draw in twelve.
int CallGenerators::ClientSide() {
  static constexpr std::array<int, 12> Sides = {1, 2, 3, 7, 16, 33, 64, 100, 0, -1, 16385, 70000};
  return in_.Byte() % 4 == 0 ? Sides[in_.Byte() % Sides.size()] : Sides[in_.Byte() % 8];
}

void CallGenerators::OpenWindow() {
  if (model_.windows.size() >= 4) return;
  int width = ClientSide();
  int height = ClientSide();
  if (width > 1024 && height > 1024) height = 1;  // a device on it would take gigabytes
  model_.windows.push_back(fake_bridge::OpenWindow(width, height));
}

// Opens, resizes or closes a window, doing nothing when there is none to resize or close. Devices
// are not consulted, so one may be left with a closed window, a case PresentOn checks for.
void CallGenerators::ChangeWindows() {
  switch (in_.Byte() % 3) {
    case 0: OpenWindow(); break;
    case 1:
      if (!model_.windows.empty()) {
        const std::size_t index = in_.Byte() % model_.windows.size();
        int width = ClientSide();
        int height = ClientSide();
        // Only 16385 and 70000 exceed the bound, so 16385 by 70000 becomes 16385 by 1 while 16385
        // by 100 stays as it is.
        if (width > 1024 && height > 1024) height = 1;
        fake_bridge::ResizeWindow(model_.windows[index], width, height);
      }
      break;
    default:
      if (!model_.windows.empty()) {
        const std::size_t index = in_.Byte() % model_.windows.size();
        fake_bridge::CloseWindow(model_.windows[index]);
        model_.windows.erase(model_.windows.begin() + static_cast<std::ptrdiff_t>(index));
      }
      break;
  }
}

// A window handle for a call: one of the live windows, none, or one that names no window.
HWND CallGenerators::SomeWindow() {
  // Six of the eight choices ask for a live window, and they too fall back to null when none is
  // open.
  const unsigned choice = in_.Byte() % 8;
  if (choice == 0) return nullptr;
  if (choice == 1) return reinterpret_cast<HWND>(std::uintptr_t{0x10});
  if (model_.windows.empty()) return nullptr;
  return model_.windows[in_.Byte() % model_.windows.size()];
}

void CallGenerators::Present() {
  auto device = SomeDevice();
  if (device != nullptr) PresentOn(device);
}

// Presents once and judges the result by the bridge's list of pictures: one more after a success
// on a live window, otherwise none. The override and the rectangles are drawn separately, so most
// combinations of them can occur.
void CallGenerators::PresentOn(const std::shared_ptr<DeviceState>& device) {
  RECT rect = {in_.Coordinate(), in_.Coordinate(), in_.Coordinate(), in_.Coordinate()};
  const bool withSource = in_.Chance(8);
  const bool withDest = in_.Chance(8);
  const HWND override = in_.Chance(8) ? SomeWindow() : nullptr;
  // Counted before the call, since pictures from earlier Presents are still in the list.
  const std::size_t shown = fake_bridge::Presentations().size();
  const HRESULT result = device->device->Present(withSource ? &rect : nullptr, withDest ? &rect : nullptr, override,
                                                 nullptr);
  REQUIRE(OneOf(result, {D3D_OK, D3DERR_INVALIDCALL, D3DERR_DEVICELOST, D3DERR_DRIVERINTERNALERROR,
                         D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY}),
          "Present returns a documented code");
  // The override goes before the device's own window, so the picture is expected there even if the
  // device's window is gone.
  const HWND target = override != nullptr ? override : device->window;
  const bool anyLocked =
      std::any_of(device->backBuffersLocked.begin(), device->backBuffersLocked.end(), [](bool locked) { return locked; });
  // Any locked back buffer counts, not only the first. A source or destination rectangle is
  // allowed with D3DSWAPEFFECT_COPY alone.
  const bool invalid =
      device->inScene || anyLocked || ((withSource || withDest) && device->swapEffect != D3DSWAPEFFECT_COPY);
  if (invalid) REQUIRE(result == D3DERR_INVALIDCALL, "Present inside a scene, with a back buffer locked, or with "
                                                     "rectangles that its swap effect does not take, is refused");
  // D3D_OK does not prove that a picture was shown: the target may be closed or never have named a
  // window, so this is asked before a new picture is demanded.
  if (result == D3D_OK && !model_.Live(target)) {
    REQUIRE(fake_bridge::Presentations().size() == shown, "a Present on a window that is gone shows nothing");
  } else if (result == D3D_OK) {
    REQUIRE(fake_bridge::Presentations().size() == shown + 1, "a successful Present shows one picture");
    const fake_bridge::Presentation& last = fake_bridge::Presentations().back();
    REQUIRE(last.window == target && last.width == static_cast<int>(device->width) &&
                last.height == static_cast<int>(device->height),
            "the picture shown is the whole back buffer, on the target window");
  } else {
    REQUIRE(fake_bridge::Presentations().size() == shown, "a failed Present shows nothing");
  }
  // Set after the checks, so it bears on the next Present and not on this one. Each call sets it
  // anew, so a refusal does not outlast the following PresentOn.
  fake_bridge::RefusePictures(in_.Chance(16));
}

}  // namespace device_harness
