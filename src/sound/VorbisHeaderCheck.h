// Checks of Vorbis header packets made before the system's Vorbis decoder is given them: a setup
// header can be well formed and still hold values on which that decoder, once it starts decoding
// (or starts again after it failed to), divides by zero or never finishes. A stream with such a
// header is refused as damaged.
#pragma once

#include <cstddef>

#include "core/Types.h"
#include "sound/cSubStream.h"

// Whether the packet is a Vorbis identification header (the first packet of a Vorbis stream).
bool isVorbisIdentification(const u8* packet, size_t bytes);

// Reads a Vorbis setup header packet and returns why its values cannot be decoded safely, or
// nullptr. A packet that is not a setup header, or that breaks off or breaks the layout before the
// first such value, gives nullptr: the decoder refuses those itself.
const char* vorbisSetupFault(const u8* packet, size_t bytes);

// Reads the Ogg pages of the window from its position to its end and checks the setup header of
// every Vorbis stream that starts there (a chained file has one per link); returns the first fault,
// or nullptr. A file in which more than sixteen streams gather their headers at once is refused too
// (the walk keeps each of them). The window's position is kept.
const char* oggVorbisSetupFault(SoundDataWindow& window);
