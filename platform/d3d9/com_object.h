// What every object of the Direct3D 9 layer does as a COM object: QueryInterface for its interface and
// those it derives from, and a count of references that AddRef and Release return.
//
// An object says what happens when its last reference goes (LastReleased): most are deleted, a resource
// also lets go of its device. A resource that lives on unreferenced (a bound vertex buffer, the back
// buffer) may be handed out again; Revived is called then, before the count leaves zero.
#pragma once

#include "platform/layer_pointers.h"
#include "platform/win_types.h"

namespace d3d9_layer {

template <typename Interface, const IID&... InterfaceIds>
class ComObject : public Interface {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) final {
    if (!layer_pointers::Usable(ppvObject)) return E_POINTER;
    // An interface id below 64 KiB names no interface; it is not read.
    if (!layer_pointers::Usable(&riid)) {
      *ppvObject = nullptr;
      return E_NOINTERFACE;
    }
    if (riid == IID_IUnknown || ((riid == InterfaceIds) || ...)) {
      *ppvObject = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *ppvObject = nullptr;
    return E_NOINTERFACE;
  }

  ULONG STDMETHODCALLTYPE AddRef() final {
    if (references_ == 0) Revived();
    return ++references_;
  }

  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG left = --references_;
    if (left == 0) LastReleased();  // may delete this object: nothing of it is read afterwards
    return left;
  }

 protected:
  explicit ComObject(ULONG references) : references_(references) {}
  ~ComObject() = default;
  ComObject(const ComObject&) = delete;
  ComObject& operator=(const ComObject&) = delete;

  ULONG References() const { return references_; }

 private:
  virtual void LastReleased() = 0;
  virtual void Revived() {}

  ULONG references_;
};

}  // namespace d3d9_layer
