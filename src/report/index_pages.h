#pragma once

namespace kinloom {

// The index pages idxa.htm to idxz.htm and idx0.htm.
void MakeIndex();

}  // namespace kinloom
