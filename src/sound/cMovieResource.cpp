// The "ogv" resource: loading reads the movie's headers over the stored bytes.
#include "sound/cMovieResource.h"

#include <limits>

#include "app/cResourceManager.h"
#include "core/cLog.h"
#include "core/cStream.h"

cMovieResource::cMovieResource(const NameId& name, cDataAccessor* accessor)
    : cRegisteredResource<cMovieResource, cSoundResource>(name, accessor) {
    // Movies keep a registry of their own: a movie never hides a sound of the same name.
    leaveResourceRegistry(cSoundResource::registry(), this);
}

cMovieResource::~cMovieResource() { dropStream(); }

// The stream has one owner at a time: m_source when it has a soundtrack, otherwise m_videoOnly. In
// the second case m_source differs from m_stream and only the reset frees it. With nothing loaded,
// no step has an effect.
void cMovieResource::dropStream() {
    if (m_source == m_stream) {
        delete m_source;
        m_source = nullptr;
    }
    m_videoOnly.reset();
    m_stream = nullptr;
}

const NameId& cMovieResource::type() {
    static const NameId id("ogv");
    return id;
}

bool cMovieResource::load() {
    const std::string& name = m_name.toString();
    cStream* stream = m_accessor && m_accessor->isValid() ? m_accessor->getStream() : nullptr;
    if (!stream) {
        VLOG(kLogNotice, "Movie '%s': the data cannot be opened\n", name.c_str());
        return false;
    }
    const u64 size = stream->size();
    // The window's length is an i32, so 2147483647 bytes is the largest file accepted.
    if (size > static_cast<u64>(std::numeric_limits<i32>::max())) {
        VLOG(kLogNotice, "Movie '%s': the data is too large\n", name.c_str());
        return false;
    }
    // Dropped only once the new data is open: the failures above leave a loaded movie in place,
    // while a failure in the headers below leaves none.
    dropStream();
    auto movie = std::make_unique<cMovieStream>(SoundDataWindow(stream, m_accessor->getLock(), 0, i32(size)));
    if (!movie->valid()) {
        VLOG(kLogNotice, "Movie '%s': no Theora or Vorbis stream can be read\n", name.c_str());
        return false;
    }
    // Taken before ownership moves, as movie is empty after either branch below.
    m_stream = movie.get();
    if (movie->hasAudio()) m_source = movie.release();
    else m_videoOnly = std::move(movie);
    return true;
}

bool cMovieResource::unload() {
    if (m_accessor) m_accessor->releaseStream();
    dropStream();
    return true;
}

// Call it once the resource manager exists, because instance() is used directly.
void registerMovieResource() {
    cResourceManager* manager = cResourceManager::instance();
    manager->registerCreator(cMovieResource::type(), &createResource<cMovieResource>);
    manager->registerExtension("ogv", cMovieResource::type());
}
