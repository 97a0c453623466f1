// The "sound" resource: loading opens a streaming source over the stored bytes.
#include "sound/cSoundResource.h"

#include <limits>

#include "core/cLog.h"
#include "core/cStream.h"
#include "sound/cSnd.h"

// Loads a sound by wrapping the accessor's whole stream in a SoundDataWindow and letting the sound
// manager choose a decoder for it. The resulting source is owned here and deleted on unload, on
// replacement or with the resource.
cSoundResource::cSoundResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cSoundResource>(name, accessor) {}

cSoundResource::~cSoundResource() {
    delete m_source;
    m_source = nullptr;
}

const NameId& cSoundResource::type() {
    static const NameId id("sound");
    return id;
}

bool cSoundResource::load() {
    const std::string& name = m_name.toString();
    cStream* stream = m_accessor && m_accessor->isValid() ? m_accessor->getStream() : nullptr;
    if (!stream) {
        VLOG(kLogNotice, "Sound '%s': the data cannot be opened\n", name.c_str());
        return false;
    }
    const u64 size = stream->size();
    // The window takes its size as an i32, so anything above 2147483647 bytes is refused before
    // the cast below could change the value.
    if (size > static_cast<u64>(std::numeric_limits<i32>::max())) {
        VLOG(kLogNotice, "Sound '%s': the data is too large\n", name.c_str());
        return false;
    }
    SoundDataWindow window(stream, m_accessor->getLock(), 0, static_cast<i32>(size));
    cSoundSource* source = cSnd::instance()->createDecoder(window);
    if (!source) {
        VLOG(kLogNotice, "Sound '%s': no decoder accepts the data\n", name.c_str());
        return false;
    }
    // On a repeated load the old source goes only after a new one was made, so a failed load
    // leaves the earlier source in place.
    if (source != m_source) {
        delete m_source;
        m_source = source;
    }
    return true;
}

bool cSoundResource::unload() {
    if (m_accessor) m_accessor->releaseStream();
    delete m_source;
    m_source = nullptr;
    return true;
}
