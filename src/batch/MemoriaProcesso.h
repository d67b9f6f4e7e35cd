#pragma once
// The batch runner's heap: reserved in one step and offered to the kernel for huge pages, so that
// a run over thousands of orders touches its memory a few large pages at a time instead of one
// small page at a time (each first touch of a page costs a fault).

namespace korva::batch {

// Call once, first thing in main(). Only a hint: without transparent huge pages nothing changes.
void preparaMemoriaProcesso();

} // namespace korva::batch
