// What every object of our Direct3D 9 layer reports to the layer as a whole: that it came alive or went.
// The testing library (platform/testing) reads the counts; the layer knows nothing of it.
#pragma once

namespace d3d9_layer {

enum class CountedObject {
  Direct3D,      // IDirect3D9
  Device,        // IDirect3DDevice9
  VertexBuffer,  // IDirect3DVertexBuffer9
  Surface,       // IDirect3DSurface9
};

void CountCreated(CountedObject kind);
void CountDestroyed(CountedObject kind);

// How many objects of that kind are alive.
int LiveCount(CountedObject kind);

}  // namespace d3d9_layer
