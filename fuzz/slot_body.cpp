// Fuzz target: the slot body reader. Whatever the bytes, reading either refuses the body and leaves
// the game state as it was, or accepts it; an accepted body written again reads back to the same
// bytes, and every location snapshot in it decodes.
#include <vector>

#include "FuzzKit.h"
#include "game/cGameState.h"

using fuzzkit::check;

namespace {

void warmUp() {}

std::vector<u8> bodyOf(const cGameState& state) {
    cByteWriter out;
    state.write(out);
    return out.data();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    if (size > fuzzkit::kNamingInputLimit) return 0;
    const std::vector<uint8_t> input = fuzzkit::exactCopy(data, size);

    cGameState state;
    state.bonusMax = 7;
    const std::vector<u8> before = bodyOf(state);
    cByteReader in(input.data(), input.size());
    if (!state.read(in)) {
        check(!in.ok());
        check(bodyOf(state) == before);
        return 0;
    }
    for (const auto& entry : state.locationStates) {
        const std::vector<u8>& snapshot = entry.second->objectStates;
        if (snapshot.empty()) continue;
        cByteReader snap(snapshot.data(), snapshot.size());
        ObjectStateTables tables;
        check(tables.decode(snap));
    }
    const std::vector<u8> written = bodyOf(state);
    cGameState again;
    cByteReader back(written.data(), written.size());
    check(again.read(back) && back.left() == 0);
    check(bodyOf(again) == written);
    return 0;
}
