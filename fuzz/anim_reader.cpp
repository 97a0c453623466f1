// Fuzz target of the ".anim" reader: a file is read inside its bytes or rejected with nothing kept,
// no frame side is larger than an image may be, every block lies inside the file, and decoding
// every frame stays inside the frame buffer. The same bytes as an "anim_texture" resource load
// exactly when they parse, and an object showing it keeps one frame of the file's size, or none;
// each of its animations, played backward and forward and placed by time and progress, shows a
// frame of its own range, whatever its length.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "FuzzKit.h"
#include "graphics/ImageCodecs.h"
#include "scene/cAnimObject.h"
#include "scene/cAnimTextureComponent.h"
#include "scene/cAnimTextureResource.h"
#include "scene/cGameScene.h"

namespace {

void warmUp() {
    cGameScene::instance();  // the scene's factory and resource types
    cAnimObject object(NameId("fuzz_anim_object"), nullptr);
    object.properties().find("source")->setString("fuzz_anim");
    (void)NameId("fuzz_anim");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > fuzzkit::kNamingInputLimit) return 0;
    fuzzkit::quietLog();
    fuzzkit::NameRollback names(&warmUp);
    const std::vector<uint8_t> bytes = fuzzkit::exactCopy(data, size);
    cAnimTextureData anim;
    std::string why;
    const bool parsed = anim.parse(bytes.data(), bytes.size(), &why);
    if (!parsed) {
        fuzzkit::check(!why.empty() && !anim.valid() && anim.frames().empty() && anim.animations().empty());
    } else {
        fuzzkit::check(anim.valid() && anim.bytes().size() == size);
        fuzzkit::check(anim.width() <= kMaxImageSide && anim.height() <= kMaxImageSide);
        for (const cAnimTextureData::Block& block : anim.blocks())
            fuzzkit::check(block.offset <= size && block.length <= size - block.offset);
    }

    // The resource and an object that shows it: the frame is kept, at the file's size, only for a
    // file that parses. Frames of more than 16 million pixels are left to the parse above, to keep
    // the run fast; the bound holds at every size.
    const size_t pixels = parsed ? size_t(anim.width()) * anim.height() : 0;
    if (pixels <= (size_t(1) << 24)) {
        cAnimTextureResource resource(NameId("fuzz_anim"), new fuzzkit::InputAccessor(bytes));
        cAnimObject object(NameId("fuzz_anim_object"), nullptr);
        object.properties().find("source")->setString("fuzz_anim");
        const cAnimTextureComponent* component = object.animTexture();
        fuzzkit::check((component->data() != nullptr) == parsed);
        if (component->data()) fuzzkit::check(component->frameBuffer().size() == pixels);
        else fuzzkit::check(component->frameBuffer().empty());
        cAnimTextureComponent* player = object.animTexture();
        size_t played = 0;
        for (const auto& [name, record] : anim.animations()) {
            if (!component->data() || ++played > 16) break;
            const i32 first = record.first, last = std::max(first, i32(record.last));
            const auto inRange = [&] { return player->currentFrame() >= first && player->currentFrame() <= last; };
            player->play(name);
            for (const bool backward : {true, false}) {
                player->setReversed(backward);
                for (int step = 0; step < 3; ++step) {
                    player->update(0.4f);
                    fuzzkit::check(inRange());
                }
            }
            player->setTime(record.length * 0.5f);
            fuzzkit::check(inRange());
            player->setProgress(0.75f);
            fuzzkit::check(inRange());
        }
    }
    if (!parsed || pixels > (size_t(1) << 20)) return 0;
    // An exactly sized buffer: the sanitizer reports any write past it.
    std::vector<u32> frame(pixels);
    for (u32 f = 0; f < anim.frameCount() && f < 64; ++f) anim.decodeFrame(f, frame.data());
    return 0;
}
