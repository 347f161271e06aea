// Vertex buffers: plain memory with a lock count, owned by the device that made them.
#include <cstdlib>

#include "platform/d3d9/object_counts.h"
#include "platform/d3d9/objects.h"
#include "platform/layer_faults.h"
#include "platform/layer_pointers.h"

namespace d3d9_layer {

namespace {

constexpr DWORD KnownLockFlags =
    D3DLOCK_DISCARD | D3DLOCK_NO_DIRTY_UPDATE | D3DLOCK_NOSYSLOCK | D3DLOCK_READONLY | D3DLOCK_NOOVERWRITE;

}  // namespace

VertexBuffer* VertexBuffer::Create(Device* device, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool) {
  // calloc leaves untouched pages to the system, so a large buffer costs nothing until it is written.
  auto* bytes = static_cast<std::byte*>(std::calloc(length, 1));
  if (bytes == nullptr) return nullptr;
  return new VertexBuffer(device, bytes, length, usage, fvf, pool);
}

VertexBuffer::VertexBuffer(Device* device, std::byte* bytes, UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
    : ComObject(1), device_(device), bytes_(bytes), length_(length), usage_(usage), fvf_(fvf), pool_(pool) {
  device_->AddRef();
  CountCreated(ObjectKind::VertexBuffer);
}

VertexBuffer::~VertexBuffer() {
  std::free(bytes_);
  CountDestroyed(ObjectKind::VertexBuffer);
}

void VertexBuffer::Revived() { device_->AddRef(); }  // a bound buffer picked up again holds its device again

void VertexBuffer::LastReleased() {
  Device* device = device_;
  if (bindings_ == 0) delete this;
  device->Release();
}

void VertexBuffer::Unbind() {
  if (--bindings_ == 0 && References() == 0) delete this;
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) {
  if (!layer_pointers::Usable(ppbData)) return D3DERR_INVALIDCALL;
  if ((Flags & ~KnownLockFlags) != 0) return D3DERR_INVALIDCALL;
  // D3DLOCK_DISCARD and D3DLOCK_NOOVERWRITE are meant for dynamic buffers; on any other the platform
  // ignores them and locks, as this layer does (its buffers are plain memory either way).
  // D3DLOCK_NOOVERWRITE promises only not to touch what a draw may read, which reading never does: the
  // platform takes it with D3DLOCK_READONLY. It refuses to discard what is to be read.
  if ((Flags & D3DLOCK_READONLY) != 0 && (Flags & D3DLOCK_DISCARD) != 0) return D3DERR_INVALIDCALL;
  // Size 0 locks from the offset to the end of the buffer.
  if (OffsetToLock >= length_) return D3DERR_INVALIDCALL;
  if (SizeToLock > length_ - OffsetToLock) return D3DERR_INVALIDCALL;

  if (layer_faults::Strikes(layer_faults::Fault::VertexBufferLock) != nullptr) {
    *ppbData = nullptr;
    return D3DERR_INVALIDCALL;
  }
  ++locks_;
  *ppbData = bytes_ + OffsetToLock;
  return D3D_OK;
}

HRESULT VertexBuffer::Unlock() {
  // An Unlock without a Lock succeeds and changes nothing, as on the platform.
  if (locks_ > 0) --locks_;
  return D3D_OK;
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc) {
  if (!layer_pointers::Usable(pDesc)) return D3DERR_INVALIDCALL;
  pDesc->Format = D3DFMT_VERTEXDATA;
  pDesc->Type = D3DRTYPE_VERTEXBUFFER;
  pDesc->Usage = usage_;
  pDesc->Pool = pool_;
  pDesc->Size = length_;
  pDesc->FVF = fvf_;
  return D3D_OK;
}

}  // namespace d3d9_layer
